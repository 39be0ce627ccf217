/*
 * Starts the log module and the object-stream module through one module registry, in a temporary
 * program folder whose KELVOR.ini turns logging on. It then checks that each listed stream class
 * is registered and that Windows text maps to code page 437. It also checks that start and stop
 * each leave an opening and a closing trace line, in order.
 */
#include "framework/module_registry.h"
#include "framework/tvobject_codepage.h"
#include "framework/tvobject_module.h"
#include "framework/tvobject_registry.h"
#include "framework/vek_log.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

using namespace framework;

TEST(ObjectStreamModule, RegistersClassesSelects437AndTraces) {
    testsupport::TempDir dir;
    dir.Write("KelvorInstall", "program");
    dir.Write("KELVOR.ini", "[Einstellungen]\r\nProtokoll=1\r\n");
    SetStringConversion(2);

    ModuleRegistry registry;
    RegisterLogModule(registry, dir / "KelvorInstall");
    RegisterObjectStreamModule(registry);
    registry.StartAll();
    for (std::uint16_t id : {50, 110, 51, 27047, 53, 121, 54, 120, 24500})
        EXPECT_NE(FindStreamClass(id, true), nullptr) << id;
    EXPECT_EQ(WindowsToStream(0xF6), 0x94); // ö of code page 437
    registry.StopAll();

    const std::string log = dir.Read("KelvorInstall.log");
    const char* lines[] = {
        "  \xB7 TVObject (initialization) ...\r\n", "  \xB7 ... TVobject (initialization)\r\n",
        "  \xB7 TVObject (finalization) ...\r\n", "  \xB7 ... TVObject (finalization)\r\n"};
    std::size_t from = 0;
    for (const char* line : lines) {
        const std::size_t at = log.find(line, from);
        EXPECT_NE(at, std::string::npos) << line;
        // When a line is missing, the search start stays where it was, so the remaining lines are
        // still looked for and reported.
        from = at == std::string::npos ? from : at;
    }
    // A log start that finds no switch file ends logging, so later tests write nothing into this
    // folder.
    StartLog(dir / "elsewhere" / "none");
}

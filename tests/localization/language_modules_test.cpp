#include <gtest/gtest.h>

#include "framework/module_registry.h"
#include "framework/tvobject_module.h"
#include "framework/tvobject_registry.h"
#include "localization/program_texts.h"
#include "localization/text_table.h"
#include "localization/vek_language_file.h"
#include "localization/vek_language_project.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace localization;

// The language and project classes are registered when their modules start,
// not when a file is first read; the language-file module's end lets go of the
// current file.
TEST(LanguageModules, RegisterTheirClassesAtTheirStart) {
    testsupport::TempDir dir;
    testsupport::ScriptedDialogs dialogs; // the unregistered class is shown once
    tLanguageFile file;
    for (int n = 0; n < HighestProgramTextNumber(); ++n)
        file.Add("t");
    const std::string name = (dir / "KelvorInstall.049").string();
    SaveLanguageFile(name, &file);

    framework::ModuleRegistry registry;
    framework::RegisterObjectStreamModule(registry);
    RegisterLanguageFileModule(registry);
    RegisterLanguageProjectModule(registry);
    EXPECT_THROW(LoadLanguageFile(name), framework::Exception);
    EXPECT_EQ(dialogs.Messages().size(), 1u);
    for (std::uint16_t id : {51500, 51501, 51502, 51503, 51504, 51505, 51506, 51508})
        EXPECT_EQ(framework::FindStreamClass(id, true), nullptr) << id;

    registry.StartAll();
    for (std::uint16_t id : {51500, 51501, 51502, 51503, 51504, 51505, 51506, 51508})
        EXPECT_NE(framework::FindStreamClass(id, true), nullptr) << id;
    OpenLanguageFile(name);
    EXPECT_EQ(GetLanguageText(1), "t");

    registry.StopAll();
    EXPECT_FALSE(LanguageFileLoaded());
    EXPECT_EQ(CurrentLanguageFileName(), "");
}

} // namespace

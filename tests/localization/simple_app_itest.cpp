#include "framework/ini_file.h"
#include "framework/language_text_hook.h"
#include "framework/printer_geometry.h"
#include "framework/program_file.h"
#include "framework/tvobject_module.h"
#include "framework/vek_log.h"
#include "framework/vek_simple_app.h"
#include "framework/virtual_pump.h"
#include "localization/language_classes.h"
#include "localization/language_file_hook.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace framework;

// The installation tool's application object beside the built German language file.
TEST(SimpleAppWithLanguageFile, StartsReadsAndWritesItsSettingsAndLogsItsSteps) {
    testsupport::TempDir dir;
    std::filesystem::copy_file(KELVOR_LANGUAGE_FILE_049, dir / "KelvorInstall.049");
    dir.Write("KELVOR.ini", "[Einstellungen]\r\nProtokoll=1\r\n");
    dir.Write("KelvorInstall.INI", "[Druckereinstellungen]\r\nLinkerRand=250\r\n");
    SetProgramFile(dir / "kelvorinstall");
    InstallPrinterGeometrySource([] {
        return std::make_unique<PaperGeometry>(PaperMeasure{21000, 29700, 400, 400, 500, 500}, 600);
    });
    RegisterObjectStreamClasses();
    localization::RegisterLanguageClasses();
    localization::InstallLanguageFileHook();
    VirtualPump pump;
    ScopedPump scopedPump(pump);
    testsupport::ScriptedDialogs dialogs;
    StartLog(dir / "kelvorinstall");
    {
        tSimpleApp app("KelvorInstall", "1.0");
        EXPECT_FALSE(app.StartFailed);
        EXPECT_TRUE(LanguageTextsLoaded());
        EXPECT_EQ(LanguageText(391), "Fehler");
        EXPECT_EQ(app.Printer->GetLeftMargin(), 250);
    }
    EndLog();
    StartLog(dir / "no-log-here" / "kelvorinstall");
    EXPECT_FALSE(LanguageTextsLoaded());
    EXPECT_TRUE(dialogs.Messages().empty()) << dialogs.LastMessage().Text;
    IniFile settings(dir / "KelvorInstall.INI");
    EXPECT_EQ(settings.ReadString("Druckereinstellungen", "LinkerRand", ""), "250");
    EXPECT_EQ(settings.ReadString("Druckereinstellungen", "RechterRand", ""), "100");
    const std::string log = testsupport::ReadFile(dir / "kelvorinstall.log");
    EXPECT_NE(log.find("\xB7 tKelvorApp.Create ..."), std::string::npos);
    EXPECT_NE(log.find("\xB7 ... tKelvorApp.Create"), std::string::npos);
    InstallPrinterGeometrySource(nullptr);
    SetProgramFile({});
}

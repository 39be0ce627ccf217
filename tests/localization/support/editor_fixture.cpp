/*
 * The fixture for the language editor tests. The constructor points the program file at the
 * temporary folder, registers the stream classes, installs the language file hook, the recording
 * application and a printer geometry source, copies the built German language file, and starts the
 * app. The destructor stops the app first and then removes the hooks. Setting reads the editor's
 * section of the folder's settings file, and MessageTexts converts the shown message texts to
 * UTF-8.
 */
#include "tests/localization/support/editor_fixture.h"

#include "framework/ini_file.h"
#include "framework/printer_geometry.h"
#include "framework/program_file.h"
#include "framework/win1252.h"
#include "localization/language_file_hook.h"
#include "tests/localization/support/stream_classes.h"

namespace testsupport {

EditorTest::EditorTest() {
    framework::SetProgramFile(dir / "kelvorinstall");
    RegisterLanguageStreamClasses();
    localization::InstallLanguageFileHook();
    framework::InstallApplication(&platform);
    framework::InstallPrinterGeometrySource([] {
        return std::make_unique<framework::PaperGeometry>(
            framework::PaperMeasure{21000, 29700, 400, 400, 500, 500}, 600);
    });
    std::filesystem::copy_file(std::filesystem::path(KELVOR_PROGRAM_DIR) / "KelvorInstall.049",
                               dir / "KelvorInstall.049");
    // The language file must already be in the folder, because starting the app loads it.
    StartApplication();
}

EditorTest::~EditorTest() {
    // The app is destroyed while the platform and geometry source are still installed, since its
    // shutdown may still use them.
    StopApplication();
    framework::InstallPrinterGeometrySource(nullptr);
    framework::InstallApplication(nullptr);
    framework::SetProgramFile({});
}

void EditorTest::StartApplication() {
    // Tests can call StopApplication and then this again to check what a previous run left in the
    // folder.
    app = std::make_unique<framework::tSimpleApp>("KelvorInstall", "1.0");
    EXPECT_FALSE(app->StartFailed);
}

void EditorTest::StopApplication() {
    app.reset();
}

std::string EditorTest::Setting(const std::string& key) const {
    return framework::IniFile(dir / "KelvorInstall.INI")
        .ReadString("DlgLanguageProjectEditor", key, "<none>");
}

std::vector<std::string> EditorTest::MessageTexts() const {
    std::vector<std::string> texts;
    for (const ShownDialog& message : dialogs.Messages())
        texts.push_back(framework::Utf8(message.Text));
    return texts;
}

} // namespace testsupport

#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/platform_application.h"
#include "framework/vek_simple_app.h"
#include "framework/virtual_pump.h"
#include "tests/localization/support/editor_windows.h"
#include "tests/support/recorded_beeps.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

// Keeps what reached the application-wide exception handler.
class RecordingApplication : public framework::HeadlessApplication {
public:
    void HandleException(const std::exception& e) override { handled.push_back(e.what()); }
    std::vector<std::string> handled;
};

// The language editor in a program folder of its own (a temporary folder)
// with the installation program's application object started there, on
// virtual time, with scripted dialogs and recorded beeps.
class EditorTest : public ::testing::Test {
protected:
    EditorTest();
    ~EditorTest() override;

    // The application object, started with the built German language file.
    void StartApplication();
    void StopApplication();

    // The project file of the folder.
    std::string ProjectPath() const { return (dir / "KELVOR.dlp").string(); }
    // A range items file of the folder.
    std::filesystem::path RangeFile(const std::string& name) const {
        return dir / "Spracheditor" / (name + ".dri");
    }
    std::string Setting(const std::string& key) const;
    std::vector<std::string> MessageTexts() const; // UTF-8

    TempDir dir;
    framework::VirtualPump pump;
    framework::ScopedPump scopedPump{pump};
    RecordingApplication platform;
    ScriptedDialogs dialogs;
    RecordedBeeps beeps;
    SelectLanguagesScript selection;
    std::unique_ptr<framework::tSimpleApp> app;
};

} // namespace testsupport

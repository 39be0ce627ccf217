#pragma once

#include <exception>
#include <functional>
#include <string>

namespace framework {

class tForm;

// The platform's application object as the framework sees it: screen, main
// window, help file and idle event. The windows install theirs; without one,
// a headless stand-in answers.
class PlatformApplication {
public:
    virtual ~PlatformApplication() = default;

    virtual int ScreenWidth() = 0;
    virtual int ScreenHeight() = 0;
    // Bits per pixel of the desktop.
    virtual int ColorDepth() = 0;

    // Empty until the program has a main window.
    virtual tForm* MainForm() = 0;

    virtual void SetHelpFile(const std::string& fileName) = 0;

    // Called when the program runs out of messages; returns true when it is
    // done with its idle work. An empty handler removes it.
    virtual void SetIdleHandler(std::function<bool()> handler) = 0;

    // The application-wide exception handler: shows an exception that no
    // window caught (a window program in its error box, a console program on
    // standard error).
    virtual void HandleException(const std::exception& e) = 0;
};

// Answers without a screen: 1024 x 768 at 24 bits, no main window.
class HeadlessApplication : public PlatformApplication {
public:
    int ScreenWidth() override { return 1024; }
    int ScreenHeight() override { return 768; }
    int ColorDepth() override { return 24; }
    tForm* MainForm() override { return nullptr; }
    void SetHelpFile(const std::string& fileName) override { HelpFile = fileName; }
    void SetIdleHandler(std::function<bool()> handler) override {
        IdleHandler = std::move(handler);
    }
    // Writes the message (Windows-1252) to standard error as UTF-8, each of its
    // line breaks as one LF.
    void HandleException(const std::exception& e) override;

    std::string HelpFile;
    std::function<bool()> IdleHandler;
};

PlatformApplication& Application();
// Installs app (nullptr restores the headless stand-in).
void InstallApplication(PlatformApplication* app);

} // namespace framework

#pragma once

#include "framework/dialogs.h"

#include <memory>

namespace gui {

class tInfoWindow;

// The framework's messages on real windows: the message form, the system's
// message box while the program ends, and the information window. Installed
// for its lifetime; when it ends, as the message module does, the
// information window closes.
class QtDialogs : public framework::Dialogs {
public:
    QtDialogs();
    ~QtDialogs() override;

    int ShowMessage(const framework::MessageRequest& request) override;
    void ShowInfoWindow(const std::string& caption, const std::string& text) override;
    void SetInfoWindowText(const std::string& text) override;
    void CloseInfoWindow() override;

    // The open information window, or nullptr.
    tInfoWindow* InfoWindow() const { return infoWindow_.get(); }

private:
    int ShowSystemBox(const framework::MessageRequest& request);

    framework::ScopedDialogs installed_;
    std::unique_ptr<tInfoWindow> infoWindow_;
};

} // namespace gui

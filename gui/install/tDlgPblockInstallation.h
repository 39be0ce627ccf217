#pragma once

#include "gui/framework/widget_components.h"
#include "install/installation_window_controller.h"

#include <QDialog>

#include <memory>

namespace Ui {
class tDlgPblockInstallation;
}

namespace gui {

class FormKeyPreview;

// The installation window: the folder tree on the left, the install
// information, the protocol check box and the buttons on the right. It draws
// what its controller says and hands it every event under the handler's
// name; "Installieren" runs the installation through the connection dialog
// and the copy window.
class tDlgPblockInstallation : public QDialog, private install::tInstallationWindowView {
    Q_OBJECT

public:
    // appOptions: how the window's application object starts.
    explicit tDlgPblockInstallation(devicelink::tComPortStatus& portStatus,
                                    framework::tSimpleAppOptions appOptions = {});
    ~tDlgPblockInstallation() override;

    install::tDlgPblockInstallationController& Controller() { return *controller_; }

protected:
    // The window has no cancel button: Escape does not close it.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // tInstallationWindowView
    framework::tForm* Form() override { return &form_; }
    void SetCaption(const std::string& caption) override;
    void SetTexts(const install::tInstallationWindowTexts& texts) override;
    void ShowInstallInfo(const install::InstallInfoTexts& texts) override;
    void SetChkAltVisible(bool visible) override;
    void SetChkAltChecked(bool checked) override;
    void SetBtnInstallEnabled(bool enabled) override;
    void Close() override;
    std::string SelectedFolder() const override;
    void SetTreeRootFolder(const std::string& folder) override;
    void SetTreeStartInFolder(const std::string& folder) override;
    void LockTreeUpdates(bool locked) override;
    void FocusTree() override;
    bool ShowConnectionDialog(devicelink::tTavlixComport& port, devicelink::tComPortStatus& status,
                              const install::tConnectionRequest& request) override;
    std::unique_ptr<devicelink::tCopyWindow> CreateCopyWindow() override;

    void Connect();
    void Panel1Resize();
    void Panel2Resize();
    void CentreOnScreen();

    std::unique_ptr<Ui::tDlgPblockInstallation> ui_;
    FormComponent form_{*this};
    std::unique_ptr<install::tDlgPblockInstallationController> controller_;
    std::unique_ptr<FormKeyPreview> keyPreview_;
};

} // namespace gui

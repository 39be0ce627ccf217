#pragma once

#include "install/copy_window_controller.h"
#include "install/installation_run.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TDlgTavlixKopieren;
}

namespace gui {

// The copy window of an installation run: its controls follow the counting
// (overall and file gauges, source and target, the action) at every report
// and are painted when messages are processed, which the counting does at
// most once a second or when the file's percentage changes. Cancel becomes a
// cancel request on the port. Shown modeless; the run frees it after the
// file loop.
class TDlgTavlixKopieren : public QDialog, public install::tCopyWindowController {
    Q_OBJECT

public:
    explicit TDlgTavlixKopieren(QWidget* owner);
    ~TDlgTavlixKopieren() override;

    // The local path as the file system names it (UTF-8).
    void SetSource(const std::string& path) override;
    // The name as the device gets it (Windows-1252).
    void SetTarget(const std::string& name) override;
    void SetTotal(int32_t totalBytes, int32_t bytesDone) override;
    void StartAction(const std::string& text, int32_t fileSize) override;
    void EndAction() override;
    bool Advance(int32_t bytes, bool pump) override;
    bool AdvanceOverall(int32_t bytes, bool pump) override;
    // Draws, then processes the pending messages.
    void Pump() override;
    void cancelBtnClick() override;

    // Escape presses Cancel; the window never closes itself.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void Draw();

    std::unique_ptr<Ui::TDlgTavlixKopieren> ui_;
};

// Creates the copy window over the owner and shows it modeless, for the run.
install::tInstallationRun::CopyWindowFactory CopyWindowFactory(QWidget* owner);

} // namespace gui

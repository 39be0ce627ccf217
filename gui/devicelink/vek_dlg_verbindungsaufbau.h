#pragma once

#include "devicelink/vek_dlg_verbindungsaufbau_controller.h"
#include "gui/framework/combo_box_list.h"

#include <QDialog>

#include <memory>

namespace Ui {
class DlgVerbindungsaufbau;
}

namespace gui {

// The connection set-up dialog: the technician picks port and baud rate, the
// controller finds the device. The window forwards its controls to the
// controller and draws what it says; its modal result is always Cancel, the
// controller's LinkEstablished is the outcome.
class TDlgVerbindungsaufbau : public QDialog, private devicelink::tDlgVerbindungsaufbauView {
    Q_OBJECT

public:
    // Create(Port, Status): fills the port list and opens the selected port.
    TDlgVerbindungsaufbau(devicelink::tTavlixComport& Port, devicelink::tComPortStatus* Status);
    // Destroy.
    ~TDlgVerbindungsaufbau() override;

    devicelink::TDlgVerbindungsaufbauController& Controller() { return *controller_; }

    // Escape and the window's close box act as the close button.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    framework::ListControl& ComboBox1() override { return *comboBox1_; }
    void ShowStatus(const std::string& text) override;
    void SetGroupBox1Enabled(bool enabled) override;
    void SetComboBox1Enabled(bool enabled) override;
    void SetGroupBox2Enabled(bool enabled) override;
    void CheckBaudRadio(int32_t baud) override;
    void SetEdTimeText(const std::string& text) override;
    void Close() override;

    void Connect();
    void CentreOnScreen();

    std::unique_ptr<Ui::DlgVerbindungsaufbau> ui_;
    std::unique_ptr<ComboBoxList> comboBox1_;
    std::unique_ptr<devicelink::TDlgVerbindungsaufbauController> controller_;
};

} // namespace gui

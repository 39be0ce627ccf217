/*
 * The Qt window of the connection set-up, and the view that TDlgVerbindungsaufbauController draws
 * through. The constructor lays out and scales the window, wraps ComboBox1 in a ComboBoxList, then
 * creates the controller and only after that connects the user's signals to it. The controller's
 * calls come back through the view overrides; every way of closing ends in done(mrCancel).
 */
#include "gui/devicelink/vek_dlg_verbindungsaufbau.h"

#include "framework/dialogs.h"
#include "gui/framework/design.h"
#include "gui/framework/qt_application.h"
#include "gui/framework/qt_text.h"
#include "ui_vek_dlg_verbindungsaufbau.h"

#include <QKeyEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>

namespace gui {

TDlgVerbindungsaufbau::TDlgVerbindungsaufbau(devicelink::tTavlixComport& Port,
                                             devicelink::tComPortStatus* Status)
    : QDialog(App().MainWindow()), ui_(std::make_unique<Ui::DlgVerbindungsaufbau>()) {
    ui_->setupUi(this);
    // A title bar with only a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    ui_->btnClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // Scaled first, then fixed at the scaled size and centred with that size.
    ScaleDesign(*this);
    setFixedSize(size());
    CentreOnScreen();
    // Made before the controller, which receives the view and reaches the list through
    // ComboBox1().
    comboBox1_ = std::make_unique<ComboBoxList>(*ui_->ComboBox1);
    devicelink::tDlgVerbindungsaufbauView& view = *this;
    controller_ = std::make_unique<devicelink::TDlgVerbindungsaufbauController>(Port, Status, view);
    // Signals are connected only once controller_ exists, so no handler finds it empty.
    Connect();
}

TDlgVerbindungsaufbau::~TDlgVerbindungsaufbau() {
    // The controller is destroyed first, while the controls it may touch still exist.
    controller_.reset();
}

void TDlgVerbindungsaufbau::Connect() {
    // activated fires only on the user's choice, not on setCurrentIndex, so the list's own changes
    // never reach ComboBox1Change.
    connect(ui_->ComboBox1, &QComboBox::activated, this,
            [this] { controller_->ComboBox1Change(); });
    connect(ui_->BtnUpdateComPorts, &QPushButton::clicked, this,
            [this] { controller_->BtnUpdateComPortsClick(); });
    // clicked fires on the user's click but not on setChecked, so CheckBaudRadio does not call
    // these handlers back.
    connect(ui_->rbBaud19200, &QRadioButton::clicked, this,
            [this] { controller_->rbBaud19200Click(); });
    connect(ui_->rbBaud38400, &QRadioButton::clicked, this,
            [this] { controller_->rbBaud38400Click(); });
    connect(ui_->rbBaud57600, &QRadioButton::clicked, this,
            [this] { controller_->rbBaud57600Click(); });
    connect(ui_->rbBaud115200, &QRadioButton::clicked, this,
            [this] { controller_->rbBaud115200Click(); });
    // textChanged also fires when the program sets the text, which is why SetEdTimeText blocks it.
    connect(ui_->EdTime, &QLineEdit::textChanged, this,
            [this](const QString& text) { controller_->EdTimeChange(FromQString(text)); });
    // The filter sees the line edit's key presses before the line edit does.
    ui_->EdTime->installEventFilter(this);
    connect(ui_->btnClose, &QPushButton::clicked, this, [this] { done(framework::mrCancel); });
}

void TDlgVerbindungsaufbau::CentreOnScreen() {
    const QRect screenArea = screen()->geometry();
    // Centres on the window's screen: on a 1920-pixel-wide screen a 400-pixel dialog goes to x =
    // 760.
    move(screenArea.x() + (screenArea.width() - width()) / 2,
         screenArea.y() + (screenArea.height() - height()) / 2);
}

void TDlgVerbindungsaufbau::reject() {
    done(framework::mrCancel);
}

void TDlgVerbindungsaufbau::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    controller_->FormShow();
}

bool TDlgVerbindungsaufbau::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->EdTime && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (!text.isEmpty()) {
            // Only the first code point is passed on; EdTimeKeyPress can set key to 0, and then
            // the key press is consumed and never reaches the line edit.
            char32_t key = text.toUcs4().first();
            controller_->EdTimeKeyPress(key);
            if (key == 0)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TDlgVerbindungsaufbau::ShowStatus(const std::string& text) {
    ui_->lbConnected->setText(ToQString(text));
}

void TDlgVerbindungsaufbau::SetGroupBox1Enabled(bool enabled) {
    ui_->GroupBox1->setEnabled(enabled);
}

void TDlgVerbindungsaufbau::SetComboBox1Enabled(bool enabled) {
    ui_->ComboBox1->setEnabled(enabled);
}

void TDlgVerbindungsaufbau::SetGroupBox2Enabled(bool enabled) {
    ui_->GroupBox2->setEnabled(enabled);
}

// Any other rate leaves the radio buttons as they are.
void TDlgVerbindungsaufbau::CheckBaudRadio(int32_t baud) {
    switch (baud) {
    case 19200:
        ui_->rbBaud19200->setChecked(true);
        break;
    case 38400:
        ui_->rbBaud38400->setChecked(true);
        break;
    case 57600:
        ui_->rbBaud57600->setChecked(true);
        break;
    case 115200:
        ui_->rbBaud115200->setChecked(true);
        break;
    default:
        break;
    }
}

void TDlgVerbindungsaufbau::SetEdTimeText(const std::string& text) {
    // Blocks textChanged so that setting the text does not call EdTimeChange back.
    const QSignalBlocker quiet(ui_->EdTime);
    ui_->EdTime->setText(ToQString(text));
}

void TDlgVerbindungsaufbau::Close() {
    done(framework::mrCancel);
}

} // namespace gui

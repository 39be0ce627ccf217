/*
 * Builds the installation window and serves as the view its controller drives. The constructor
 * lays out the controls, creates the controller over this window's view interface, and routes
 * control signals and window events to it. The view methods then carry the controller's texts and
 * states back onto the controls. The controller is made after the layout exists and before the
 * signals are connected, since every connected lambda holds a reference to it. The destructor cuts
 * those connections before it releases the controller. The connection dialog and the copy window
 * open only when the controller asks for them.
 */
#include "gui/install/tDlgPblockInstallation.h"

#include "devicelink/connection_probe.h"
#include "gui/devicelink/vek_dlg_verbindungsaufbau.h"
#include "gui/framework/design.h"
#include "gui/framework/modal.h"
#include "gui/framework/qt_text.h"
#include "gui/install/TDlgTavlixKopieren.h"
#include "gui/install/align_layout.h"
#include "gui/install/anchors.h"
#include "gui/install/form_key_preview.h"
#include "ui_tDlgPblockInstallation.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace gui {
namespace {

// A text of the language file; without one the control keeps its layout text.
void SetIfGiven(const std::string& text, const std::function<void(const QString&)>& set) {
    // An empty text means the language file gives none, so the setter is not called and the
    // control keeps the text from its layout.
    if (!text.empty())
        set(ToQString(text));
}

} // namespace

tDlgPblockInstallation::tDlgPblockInstallation(devicelink::tComPortStatus& portStatus,
                                               framework::tSimpleAppOptions appOptions)
    : QDialog(nullptr), ui_(std::make_unique<Ui::tDlgPblockInstallation>()) {
    // setupUi must run first: every control used below comes from it.
    ui_->setupUi(this);
    // With CustomizeWindowHint only the listed hints apply, so the window has a title, system
    // menu, maximize and close button, but no minimize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    ScaleDesign(*this);
    // The minimum is the outer size 550 × 333 less the frame, scaled by Design like the rest of
    // the layout.
    setMinimumSize(Design(QSize(550 - kDialogFrameWidth, 333 - kDialogFrameHeight)));
    // The anchor keepers and Panel2's aligned layout keep the controls placed while the window and
    // panels change size.
    new AnchorKeeper(*this);
    new AlignLayout(*ui_->Panel2);
    new AnchorKeeper(*ui_->Panel3);
    new AnchorKeeper(*ui_->Panel4);
    new AnchorKeeper(*ui_->Panel1);
    ui_->KelvorSplitter->SetResizeStyle(install::tResizeStyle::rsUpdate);
    // Resizes of Panel1 and Panel2 come through eventFilter, which moves the check box and caps
    // Panel3's width.
    ui_->Panel1->installEventFilter(this);
    ui_->Panel2->installEventFilter(this);
    // The controller sees the window only through the privately inherited view interface.
    install::tInstallationWindowView& view = *this;
    controller_ =
        std::make_unique<install::tDlgPblockInstallationController>(view, portStatus, appOptions);
    // The key preview hands key presses to the controller's FormKeyDown, so it can only be made
    // once the controller exists.
    keyPreview_ = std::make_unique<FormKeyPreview>(*this, controller_->FormKeyDown);
    // Connecting comes after the controller is made, because each lambda captures it by reference.
    Connect();
    // Centred last, once the minimum size and layout have fixed the window's size.
    CentreOnScreen();
}

tDlgPblockInstallation::~tDlgPblockInstallation() {
    // The controls go after the controller: none may reach it on their way out.
    for (QObject* control : findChildren<QObject*>())
        control->disconnect(this);
    // The key preview goes before the controller it forwards to.
    keyPreview_.reset();
    controller_.reset();
}

// The dialog is the context of each connection, so the connections end with it. activated and
// clicked fire only for the user's own actions, not for setCurrentIndex or setChecked from code.
void tDlgPblockInstallation::Connect() {
    auto& c = *controller_;
    connect(ui_->TreeView, &ShellTreeView::FolderSelected, this,
            [&c] { c.TreeViewFolderSelected(); });
    connect(ui_->ComboBox1, &QComboBox::activated, this,
            [&c](int index) { c.ComboBox1Click(index); });
    connect(ui_->ChkAlt, &QCheckBox::clicked, this, [&c](bool ticked) { c.ChkAltClick(ticked); });
    connect(ui_->BtnClose, &QPushButton::clicked, this, [&c] { c.BtnCloseClick(); });
    connect(ui_->BtnInstall, &QPushButton::clicked, this, [&c] { c.Button1Click(); });
}

// Centres the window on the primary screen's available area. Example: an area of 1920 × 1040 at
// 0,0 has centre 959,519; a 550 × 333 window has centre 274,166, so it moves to 685,353.
void tDlgPblockInstallation::CentreOnScreen() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    move(screen.center() - rect().center());
}

// FormShow runs after the base handling, each time the window is shown.
void tDlgPblockInstallation::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    controller_->FormShow();
}

// Escape is neither handled nor passed on, because QDialog's handling would reject the dialog;
// every other key takes the usual path.
void tDlgPblockInstallation::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(event);
}

// FormClose runs on each close, including one the controller starts through Close().
void tDlgPblockInstallation::closeEvent(QCloseEvent* event) {
    controller_->FormClose();
    QDialog::closeEvent(event);
}

// Only resizes of the two watched panels are acted on; every event still reaches the base filter,
// which decides the return value.
bool tDlgPblockInstallation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == ui_->Panel1)
            Panel1Resize();
        else if (watched == ui_->Panel2)
            Panel2Resize();
    }
    return QDialog::eventFilter(watched, event);
}

// The check box keeps its vertical position and takes the left edge the controller computes from
// the panel and box widths.
void tDlgPblockInstallation::Panel1Resize() {
    ui_->ChkAlt->move(install::tDlgPblockInstallationController::ChkAltLeft(ui_->Panel1->width(),
                                                                            ui_->ChkAlt->width()),
                      ui_->ChkAlt->y());
}

// Panel3's maximum width follows Panel2's width, as the controller computes it.
void tDlgPblockInstallation::Panel2Resize() {
    ui_->Panel3->setMaximumWidth(
        install::tDlgPblockInstallationController::Panel3MaxWidth(ui_->Panel2->width()));
}

void tDlgPblockInstallation::SetCaption(const std::string& caption) {
    SetIfGiven(caption, [this](const QString& text) { setWindowTitle(text); });
}

void tDlgPblockInstallation::SetTexts(const install::tInstallationWindowTexts& t) {
    // No signal of the combo box goes out while its items are renamed and its index is reset.
    const QSignalBlocker quiet(ui_->ComboBox1);
    SetIfGiven(t.ComboBox1Item0, [this](const QString& s) { ui_->ComboBox1->setItemText(0, s); });
    SetIfGiven(t.ComboBox1Item1, [this](const QString& s) { ui_->ComboBox1->setItemText(1, s); });
    // The combo box is set back to its first item, whatever was chosen before.
    ui_->ComboBox1->setCurrentIndex(0);
    // Each entry binds by reference to its member of t; an empty hint leaves the control's tooltip
    // unchanged.
    const std::pair<const std::string&, QWidget*> hints[] = {
        {t.ComboBox1Hint, ui_->ComboBox1}, {t.BtnInstallHint, ui_->BtnInstall},
        {t.TreeViewHint, ui_->TreeView},   {t.ChkAltHint, ui_->ChkAlt},
        {t.LabVerzHint, ui_->LabVerz},     {t.LabNameHint, ui_->LabName},
        {t.LabAnzHint, ui_->LabAnz},       {t.LabSizeHint, ui_->LabSize},
        {t.LabZielHint, ui_->LabZiel},
    };
    for (const auto& [hint, control] : hints)
        SetIfGiven(hint, [control](const QString& s) { control->setToolTip(s); });
    SetIfGiven(t.ChkAltCaption, [this](const QString& s) { ui_->ChkAlt->setText(s); });
    SetIfGiven(t.BtnInstallCaption, [this](const QString& s) { ui_->BtnInstall->setText(s); });
    SetIfGiven(t.BtnCloseCaption, [this](const QString& s) { ui_->BtnClose->setText(s); });
    const std::pair<const std::string&, QLabel*> captions[] = {
        {t.TreeLabCaption, ui_->TreeLab}, {t.Label1Caption, ui_->Label1},
        {t.Label2Caption, ui_->Label2},   {t.Label3Caption, ui_->Label3},
        {t.Label4Caption, ui_->Label4},   {t.Label5Caption, ui_->Label5},
        {t.Label6Caption, ui_->Label6},   {t.Label7Caption, ui_->Label7},
        {t.LabDateCaption, ui_->LabDate},
    };
    for (const auto& [caption, label] : captions)
        SetIfGiven(caption, [label](const QString& s) { label->setText(s); });
    // The file date is cleared until ShowInstallInfo fills it again.
    ui_->LabFileDate->SetFullText({});
    SetCaption(t.Caption);
}

// Unlike SetTexts, the values are set even when empty, so an empty value clears its label; only
// the directory hint is skipped when empty. Each ValueLabel keeps its full text and elides each
// line to its width.
void tDlgPblockInstallation::ShowInstallInfo(const install::InstallInfoTexts& t) {
    ui_->LabBeschr->SetFullText(ToQString(t.LabBeschr));
    ui_->LabBeschr->setToolTip(ToQString(t.LabBeschrHint));
    ui_->LabVerz->SetFullText(ToQString(t.LabVerz));
    SetIfGiven(t.LabVerzHint, [this](const QString& s) { ui_->LabVerz->setToolTip(s); });
    ui_->LabName->SetFullText(ToQString(t.LabName));
    ui_->LabFileDate->SetFullText(ToQString(t.LabFileDate));
    ui_->LabAnz->SetFullText(ToQString(t.LabAnz));
    ui_->LabSize->SetFullText(ToQString(t.LabSize));
    ui_->LabZiel->SetFullText(ToQString(t.LabZiel));
}

void tDlgPblockInstallation::SetChkAltVisible(bool visible) {
    ui_->ChkAlt->setVisible(visible);
}

void tDlgPblockInstallation::SetChkAltChecked(bool checked) {
    ui_->ChkAlt->setChecked(checked);
}

void tDlgPblockInstallation::SetBtnInstallEnabled(bool enabled) {
    ui_->BtnInstall->setEnabled(enabled);
}

// Goes through close(), so closeEvent runs and the controller's FormClose is called.
void tDlgPblockInstallation::Close() {
    close();
}

// Empty when no folder is selected; toStdString gives the path as UTF-8.
std::string tDlgPblockInstallation::SelectedFolder() const {
    return ui_->TreeView->SelectedFolder().toStdString();
}

void tDlgPblockInstallation::SetTreeRootFolder(const std::string& folder) {
    ui_->TreeView->SetRootFolder(QString::fromStdString(folder));
}

void tDlgPblockInstallation::SetTreeStartInFolder(const std::string& folder) {
    ui_->TreeView->SetStartInFolder(QString::fromStdString(folder));
}

// While locked, the tree is not repainted; unlocking repaints it.
void tDlgPblockInstallation::LockTreeUpdates(bool locked) {
    ui_->TreeView->setUpdatesEnabled(!locked);
}

void tDlgPblockInstallation::FocusTree() {
    ui_->TreeView->setFocus();
}

// The dialog lives on the stack with the given port and status and is set up from the request
// before it runs modally. The result is whether its controller has established a link by the time
// it closes.
bool tDlgPblockInstallation::ShowConnectionDialog(devicelink::tTavlixComport& port,
                                                  devicelink::tComPortStatus& status,
                                                  const install::tConnectionRequest& request) {
    TDlgVerbindungsaufbau dialog(port, &status);
    devicelink::TDlgVerbindungsaufbauController& c = dialog.Controller();
    c.SelectBaud(request.Baud);
    c.SetBaudEnabled(request.BaudEnabled);
    c.NewProtocol = request.NewProtocol;
    // The accepted families are derived from the dialog's own set and the request's old and new
    // targets.
    c.AcceptedFamilies =
        install::AcceptedFamiliesFor(c.AcceptedFamilies, request.TargetOld, request.TargetNew);
    ExecModal(dialog);
    return c.LinkEstablished;
}

std::unique_ptr<devicelink::tCopyWindow> tDlgPblockInstallation::CreateCopyWindow() {
    // The factory is made for this window and called at once; the caller owns the copy window it
    // returns.
    return CopyWindowFactory(this)();
}

} // namespace gui

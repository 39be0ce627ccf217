/*
 * Puts the copy progress of an installation run into a fixed-size dialog. Each report call first
 * goes to tCopyWindowController, which keeps the counts, and then Draw copies those counts onto
 * the two gauges, the action label and their visibility. Source and target are shown shortened to
 * their labels' width, with the full text as tool tip. Cancel, Escape and the close box all end in
 * cancelBtnClick, which passes the request to the controller and sets the cancel result without
 * closing the window. CopyWindowFactory builds and shows a new window on each call.
 */
#include "gui/install/TDlgTavlixKopieren.h"

#include "framework/dialogs.h"
#include "gui/framework/design.h"
#include "gui/framework/qt_text.h"
#include "gui/install/path_ellipsis.h"
#include "ui_TDlgTavlixKopieren.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace gui {
namespace {

// The width is read when this is called, so a later resize of the label does not shorten the text
// again.
void ShowShortened(QLabel& label, const QString& text) {
    label.setText(ShortenPath(text, label.fontMetrics(), label.contentsRect().width()));
    label.setToolTip(text);
}

} // namespace

TDlgTavlixKopieren::TDlgTavlixKopieren(QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TDlgTavlixKopieren>()) {
    ui_->setupUi(this);
    // A single border without system menu or close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ScaleDesign(*this);
    // The size is frozen after scaling to the design, so the user cannot resize the window.
    setFixedSize(size());
    ui_->cancelBtn->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(ui_->cancelBtn, &QPushButton::clicked, this, [this] { cancelBtnClick(); });
    // Centring happens before the first Draw, and that Draw puts the controller's starting counts
    // on the controls.
    FormCreate();
    Draw();
}

TDlgTavlixKopieren::~TDlgTavlixKopieren() = default;

void TDlgTavlixKopieren::FormCreate() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The scaled frame size is added so the whole window is centred, not just its client area;
    // e.g. a 400x200 client with a 10x30 frame on a 1920x1080 screen lands at (755, 425).
    const QSize outer = size() + Design(QSize(kDialogFrameWidth, kDialogFrameHeight));
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
}

void TDlgTavlixKopieren::SetSource(const std::string& path) {
    tCopyWindowController::SetSource(path);
    ShowShortened(*ui_->Label3, QString::fromStdString(path));
}

void TDlgTavlixKopieren::SetTarget(const std::string& name) {
    tCopyWindowController::SetTarget(name);
    // Unlike the source, which is UTF-8 and read with fromStdString, the target name goes through
    // ToQString.
    ShowShortened(*ui_->Label4, ToQString(name));
}

void TDlgTavlixKopieren::SetTotal(int32_t totalBytes, int32_t bytesDone) {
    tCopyWindowController::SetTotal(totalBytes, bytesDone);
    Draw();
}

void TDlgTavlixKopieren::StartAction(const std::string& text, int32_t fileSize) {
    tCopyWindowController::StartAction(text, fileSize);
    Draw();
}

void TDlgTavlixKopieren::EndAction() {
    tCopyWindowController::EndAction();
    Draw();
}

bool TDlgTavlixKopieren::Advance(int32_t bytes, bool pump) {
    const bool goOn = tCopyWindowController::Advance(bytes, pump);
    Draw();
    return goOn;
}

bool TDlgTavlixKopieren::AdvanceOverall(int32_t bytes, bool pump) {
    const bool goOn = tCopyWindowController::AdvanceOverall(bytes, pump);
    Draw();
    return goOn;
}

// Drawing comes before the controller processes messages, so the paint done then shows the latest
// counts.
void TDlgTavlixKopieren::Pump() {
    Draw();
    tCopyWindowController::Pump();
}

void TDlgTavlixKopieren::cancelBtnClick() {
    tCopyWindowController::cancelBtnClick();
    // Only the result is set; the window stays open.
    setResult(framework::mrCancel);
}

void TDlgTavlixKopieren::reject() {
    // Escape and every other reject take the same path as a click on Cancel.
    ui_->cancelBtn->click();
}

void TDlgTavlixKopieren::closeEvent(QCloseEvent* event) {
    // Every close event is ignored, so the window stays until the run frees it.
    event->ignore();
}

// The overall gauge runs from 0 to OverallTotal, so a total of 2000 with 500 done shows 25%.
// Gauges repaint only when a value really changes, so calling this on every report is cheap.
void TDlgTavlixKopieren::Draw() {
    ui_->balken1->SetMinValue(0);
    ui_->balken1->SetMaxValue(OverallTotal);
    ui_->balken1->SetProgress(OverallDone);
    ui_->balken1->setToolTip(ToQString(OverallHint()));
    ui_->balken2->SetProgress(FilePercent);
    ui_->lbAktion->setText(ToQString(ActionText));
    ui_->lbAktion->setVisible(ActionVisible);
    ui_->balken2->setVisible(ActionVisible);
}

install::tInstallationRun::CopyWindowFactory CopyWindowFactory(QWidget* owner) {
    // The owner pointer is captured as it is, so every window made by this factory gets the same
    // owner.
    return [owner]() -> std::unique_ptr<devicelink::tCopyWindow> {
        auto window = std::make_unique<TDlgTavlixKopieren>(owner);
        window->show();
        return window;
    };
}

} // namespace gui

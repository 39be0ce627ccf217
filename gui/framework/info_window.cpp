/*
 * Shows one text in a small dialog built from its generated form and scaled to the design. SetText
 * puts the text in the label, sizes the label to it and then refits the window. The window's size
 * and its centred place on its screen therefore follow the latest text.
 */
#include "gui/framework/info_window.h"

#include "framework/app_object.h"
#include "framework/main_form_font.h"
#include "gui/framework/design.h"
#include "gui/framework/qt_text.h"
#include "ui_info_window.h"

#include <QScreen>

namespace gui {
namespace {
constexpr QSize kDesignClient{281, 30};
constexpr int kMargin = 8; // the label's place, kept on the right and below too
} // namespace

tInfoWindow::tInfoWindow(const std::string& caption, const std::string& text)
    : ui_(std::make_unique<Ui::InfoWindow>()) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ScaleDesign(*this);
    setWindowTitle(ToQString(caption));
    // The main window's font is applied only while framework::AppObject is set.
    if (framework::AppObject)
        framework::ApplyMainFormFont(&form_);
    SetText(text);
}

tInfoWindow::~tInfoWindow() = default;

void tInfoWindow::SetText(const std::string& text) {
    ui_->Label1->setText(ToQString(text));
    ui_->Label1->adjustSize();
    FitAndCentre();
}

void tInfoWindow::FitAndCentre() {
    const QRect label = ui_->Label1->geometry();
    // Each side is the larger of the design size and the label's far edge plus the margin. At a
    // scale of one, a label whose right edge is 400 gives a width of max(281, 400 + 1 + 8) = 409.
    const QSize client(
        std::max(Design(kDesignClient.width()), label.right() + 1 + Design(kMargin)),
        std::max(Design(kDesignClient.height()), label.bottom() + 1 + Design(kMargin)));
    setFixedSize(client);
    // Centring uses the geometry of the screen the window is on.
    const QRect screenArea = screen()->geometry();
    move(screenArea.x() + (screenArea.width() - client.width()) / 2,
         screenArea.y() + (screenArea.height() - client.height()) / 2);
}

} // namespace gui

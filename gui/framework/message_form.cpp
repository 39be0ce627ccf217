/*
 * Puts the framework's message box on a Qt dialog. The framework computes the whole layout from
 * text sizes that QtTextMeasurer takes with the message font; this code only creates the image,
 * message and button widgets at the computed rectangles. MessageLabel paints with the same flags
 * the measurer uses, so the drawn text fits its measured rectangle. Buttons end the dialog with
 * their modal result, a help button opens help instead, and reject answers with the cancel
 * button's result.
 */
#include "gui/framework/message_form.h"

#include "framework/app_object.h"
#include "framework/main_form_font.h"
#include "gui/framework/design.h"
#include "gui/framework/modal.h"
#include "gui/framework/qt_application.h"
#include "gui/framework/qt_text.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace gui {
namespace {

// Shared by measuring and painting: if the two differed, wrapped text could overflow the rectangle
// the layout gave it.
constexpr int kWrapFlags = Qt::TextWordWrap | Qt::TextExpandTabs;

// Draws its text exactly as QtTextMeasurer measured it.
class MessageLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Replaces QLabel's own painting so that drawText lays out the text with kWrapFlags, aligned
    // to the leading top corner, just as Wrapped measured it. The alignment is mirrored for
    // right-to-left layouts.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(
            contentsRect(),
            QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading | Qt::AlignTop) |
                kWrapFlags,
            text());
    }
};

// Any kind not listed here gets the question icon.
QStyle::StandardPixmap IconOf(framework::MessageKind kind) {
    switch (kind) {
    case framework::MessageKind::Warning:
        return QStyle::SP_MessageBoxWarning;
    case framework::MessageKind::Error:
        return QStyle::SP_MessageBoxCritical;
    case framework::MessageKind::Information:
        return QStyle::SP_MessageBoxInformation;
    default:
        return QStyle::SP_MessageBoxQuestion;
    }
}

QRect ToQRect(const framework::Rect& r) {
    return {r.Left, r.Top, r.Width, r.Height};
}

} // namespace

framework::Size QtTextMeasurer::SingleLine(const std::string& text) {
    const QSize size = metrics_.size(Qt::TextSingleLine, ToQString(text));
    return {size.width(), size.height()};
}

framework::Size QtTextMeasurer::Wrapped(const std::string& text, int maxWidth) {
    // The very tall rectangle leaves only maxWidth to limit the wrapping, so the returned height
    // is the full height of the wrapped text.
    const QRect bounds =
        metrics_.boundingRect(QRect(0, 0, maxWidth, 1 << 20), kWrapFlags, ToQString(text));
    return {bounds.width(), bounds.height()};
}

tMessageForm::tMessageForm(const framework::MessageRequest& request) : request_(request) {
    setObjectName("MessageForm");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    const QFont messageFont = MessageFont();
    setFont(messageFont);
    // The main window's font reaches the controls made below; the layout is
    // measured with the message font all the same.
    if (framework::AppObject)
        framework::ApplyMainFormFont(&form_);

    // The layout gets the screen size and the text direction. The form then takes its client size
    // and position straight from the result, so placement comes from the framework and not from
    // Qt.
    QtTextMeasurer measurer(messageFont);
    const QSize screenSize = screen()->geometry().size();
    const framework::tMessageForm layout = framework::CreateMessageForm(
        request, measurer, {screenSize.width(), screenSize.height()},
        layoutDirection() == Qt::RightToLeft, framework::ProcessButtonWidths());

    setWindowTitle(ToQString(layout.Caption));
    setFixedSize(layout.ClientWidth, layout.ClientHeight);
    move(layout.Left, layout.Top);
    // The image label is created only when the layout reserves room for it.
    if (layout.HasImage)
        AddImage(ToQRect(layout.Image));
    AddMessage(layout);
    AddButtons(layout);
}

void tMessageForm::AddImage(const QRect& bounds) {
    auto* image = new QLabel(this);
    image->setObjectName("Image");
    image->setGeometry(bounds);
    image->setPixmap(
        style()->standardIcon(IconOf(request_.Kind), nullptr, this).pixmap(bounds.size()));
}

void tMessageForm::AddMessage(const framework::tMessageForm& layout) {
    auto* message = new MessageLabel(this);
    message->setObjectName("Message");
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setText(ToQString(layout.Text));
    message->setGeometry(ToQRect(layout.Message));
}

void tMessageForm::AddButtons(const framework::tMessageForm& layout) {
    for (size_t i = 0; i < layout.Buttons.size(); ++i) {
        const framework::DialogButton& dialogButton = layout.Buttons[i].Button;
        auto* button = new QPushButton(ToQString(dialogButton.Caption), this);
        button->setObjectName(QString::fromStdString(dialogButton.Name));
        button->setGeometry(ToQRect(layout.Buttons[i].Bounds));
        // Layout.DefaultButton is an index into layout.Buttons. The default button also takes
        // keyboard focus, so Enter presses it.
        if (static_cast<int>(i) == layout.DefaultButton) {
            button->setDefault(true);
            button->setFocus();
        }
        // A help button shows help and leaves the dialog open; every other button ends it with its
        // modal result, which is captured by value.
        if (dialogButton.Kind == framework::ButtonKind::Help)
            connect(button, &QPushButton::clicked, this,
                    [this] { App().ShowHelp(request_.HelpContext); });
        else
            connect(button, &QPushButton::clicked, this,
                    [this, result = dialogButton.ModalResult] { done(result); });
    }
}

int tMessageForm::ShowModal() {
    return ExecModal(*this);
}

// CancelButton indexes request_.Buttons. A negative index means the request has no cancel button,
// and the answer is then mrCancel.
void tMessageForm::reject() {
    done(request_.CancelButton >= 0 ? request_.Buttons[request_.CancelButton].ModalResult
                                    : framework::mrCancel);
}

} // namespace gui

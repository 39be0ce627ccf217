/*
 * Carries out the framework's dialogs on Qt. ShowMessage shows the arrow cursor while it runs and
 * either builds a QMessageBox from the request or uses tMessageForm; both run through ExecModal
 * and return a button's modal result. At most one information window is held here: showing
 * replaces it, setting text does nothing when none is open, and closing destroys it.
 */
#include "gui/framework/qt_dialogs.h"

#include "framework/vek_msg.h"
#include "gui/framework/info_window.h"
#include "gui/framework/message_form.h"
#include "gui/framework/modal.h"
#include "gui/framework/qt_text.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace gui {
namespace {

// The default cursor while a message is open, whatever the program showed.
class DefaultCursor {
public:
    // Qt stacks override cursors, so each object pushes one and its destructor pops exactly that
    // one, leaving any cursor the program set beneath it.
    DefaultCursor() { QGuiApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~DefaultCursor() { QGuiApplication::restoreOverrideCursor(); }
    DefaultCursor(const DefaultCursor&) = delete;
    DefaultCursor& operator=(const DefaultCursor&) = delete;
};

QMessageBox::Icon SystemIcon(framework::MessageKind kind) {
    switch (kind) {
    case framework::MessageKind::Warning:
        return QMessageBox::Warning;
    case framework::MessageKind::Error:
        return QMessageBox::Critical;
    case framework::MessageKind::Information:
        return QMessageBox::Information;
    case framework::MessageKind::Confirmation:
        return QMessageBox::Question;
    default:
        // Any other kind shows no icon.
        return QMessageBox::NoIcon;
    }
}

QMessageBox::ButtonRole RoleOf(framework::ButtonKind kind) {
    switch (kind) {
    case framework::ButtonKind::Yes:
    case framework::ButtonKind::YesToAll:
        return QMessageBox::YesRole;
    case framework::ButtonKind::No:
    case framework::ButtonKind::NoToAll:
        return QMessageBox::NoRole;
    case framework::ButtonKind::Cancel:
    case framework::ButtonKind::Abort:
        return QMessageBox::RejectRole;
    case framework::ButtonKind::Help:
        return QMessageBox::HelpRole;
    default:
        // Any other kind of button accepts.
        return QMessageBox::AcceptRole;
    }
}

} // namespace

QtDialogs::QtDialogs() : installed_(*this) {}

QtDialogs::~QtDialogs() {
    // This runs before the members are destroyed, while installed_ still exists.
    framework::CloseInfoWindow();
}

int QtDialogs::ShowMessage(const framework::MessageRequest& request) {
    // The cursor stays in place for both kinds of box until ShowMessage returns.
    const DefaultCursor cursor;
    if (request.SystemBox)
        return ShowSystemBox(request);
    tMessageForm form(request);
    return form.ShowModal();
}

int QtDialogs::ShowSystemBox(const framework::MessageRequest& request) {
    QMessageBox box(SystemIcon(request.Kind), ToQString(request.Caption), ToQString(request.Text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    // Maps each added button to its modal result, because the box's own result is not the
    // framework's.
    std::map<QAbstractButton*, int> results;
    for (size_t i = 0; i < request.Buttons.size(); ++i) {
        const framework::DialogButton& dialogButton = request.Buttons[i];
        QPushButton* button =
            box.addButton(ToQString(dialogButton.Caption), RoleOf(dialogButton.Kind));
        button->setObjectName(QString::fromStdString(dialogButton.Name));
        results[button] = dialogButton.ModalResult;
        if (static_cast<int>(i) == request.DefaultButton)
            box.setDefaultButton(button);
        if (static_cast<int>(i) == request.CancelButton)
            box.setEscapeButton(button);
    }
    ExecModal(box);
    // clickedButton is null when the box closed without a button press, for example after
    // ExecModal's mrCancel. The cancel button's result, or mrCancel, is then returned.
    const auto chosen = results.find(box.clickedButton());
    if (chosen != results.end())
        return chosen->second;
    return request.CancelButton >= 0 ? request.Buttons[request.CancelButton].ModalResult
                                     : framework::mrCancel;
}

void QtDialogs::ShowInfoWindow(const std::string& caption, const std::string& text) {
    // A new window replaces any open one; the old one is destroyed when the pointer is assigned.
    infoWindow_ = std::make_unique<tInfoWindow>(caption, text);
    infoWindow_->show();
}

void QtDialogs::SetInfoWindowText(const std::string& text) {
    if (infoWindow_)
        infoWindow_->SetText(text);
}

void QtDialogs::CloseInfoWindow() {
    infoWindow_.reset();
}

} // namespace gui

#pragma once

#include "framework/dialogs.h"
#include "framework/message_form.h"
#include "gui/framework/widget_components.h"

#include <QDialog>
#include <QFont>
#include <QFontMetrics>

namespace gui {

// Text measured with a font as the message form's labels draw it.
class QtTextMeasurer : public framework::TextMeasurer {
public:
    explicit QtTextMeasurer(const QFont& font) : metrics_(font) {}
    framework::Size SingleLine(const std::string& text) override;
    framework::Size Wrapped(const std::string& text, int maxWidth) override;

private:
    QFontMetrics metrics_;
};

// The framework's message box, built on the fly with the system's message
// font from the layout the framework computes for it.
class tMessageForm : public QDialog {
    Q_OBJECT

public:
    explicit tMessageForm(const framework::MessageRequest& request);

    // Shows it modally; the modal result of the button chosen.
    int ShowModal();

    // Escape and closing answer with the cancel button.
    void reject() override;

private:
    void AddImage(const QRect& bounds);
    void AddMessage(const framework::tMessageForm& layout);
    void AddButtons(const framework::tMessageForm& layout);

    framework::MessageRequest request_;
    FormComponent form_{*this};
};

} // namespace gui

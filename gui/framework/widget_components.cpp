/*
 * Lets the framework walk Qt widgets as a component tree. WidgetComponent and FormComponent each
 * wrap a widget by reference. When asked for owned components, they rebuild wrappers for their
 * direct child widgets and skip children that are windows of their own. Fonts pass through
 * tFontRecord, and the text colour is read from and written to the foreground palette role in the
 * framework's colour layout.
 */
#include "gui/framework/widget_components.h"

#include "gui/framework/design.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolBar>
#include <QWidget>

namespace gui {
namespace {

// The widget's children as components; they live until the next call.
std::vector<framework::tComponent*>
ChildComponents(QWidget& widget, std::vector<std::unique_ptr<WidgetComponent>>& owned) {
    // Clearing frees the previous wrappers, so pointers returned by the last call become invalid.
    owned.clear();
    std::vector<framework::tComponent*> components;
    for (QObject* child : widget.children()) {
        auto* childWidget = qobject_cast<QWidget*>(child);
        // Child objects that are not widgets, and widgets that are separate windows, are not
        // components.
        if (!childWidget || childWidget->isWindow())
            continue;
        owned.push_back(std::make_unique<WidgetComponent>(*childWidget));
        components.push_back(owned.back().get());
    }
    return components;
}

// Colours as the framework keeps them: 0x00BBGGRR.
uint32_t FrameworkColor(QColor color) {
    // For example, red 0x12, green 0x34 and blue 0x56 give 0x00563412.
    return static_cast<uint32_t>(color.red()) | static_cast<uint32_t>(color.green()) << 8 |
           static_cast<uint32_t>(color.blue()) << 16;
}

framework::tFontRecord FontOf(const QWidget& widget) {
    framework::tFontRecord font = ToFontRecord(widget.font());
    font.Color = FrameworkColor(widget.palette().color(widget.foregroundRole()));
    return font;
}

void SetFontOf(QWidget& widget, const framework::tFontRecord& font) {
    widget.setFont(ToQFont(font));
    // The palette is set only when the colour differs, so a widget whose colour already matches
    // keeps the palette it inherits.
    if (FrameworkColor(widget.palette().color(widget.foregroundRole())) == font.Color)
        return;
    QPalette palette = widget.palette();
    palette.setColor(widget.foregroundRole(),
                     QColor(font.Color & 0xFF, font.Color >> 8 & 0xFF, font.Color >> 16 & 0xFF));
    widget.setPalette(palette);
}

} // namespace

std::vector<framework::tComponent*> WidgetComponent::OwnedComponents() {
    return ChildComponents(widget_, owned_);
}

bool WidgetComponent::ParentFont() const {
    // WA_SetFont is set once setFont has been called on the widget; without it, the widget takes
    // its font from its parent.
    return !widget_.testAttribute(Qt::WA_SetFont);
}

framework::tFontRecord WidgetComponent::GetFont() const {
    return FontOf(widget_);
}

void WidgetComponent::SetFont(const framework::tFontRecord& font) {
    SetFontOf(widget_, font);
}

bool WidgetComponent::IsPlainComboBox() const {
    return qobject_cast<QComboBox*>(&widget_) != nullptr;
}

void WidgetComponent::CollapseSelectionToStart() {
    // The cast presumes that IsPlainComboBox held. lineEdit is null for a combo box that is not
    // editable, and nothing happens then.
    QLineEdit* edit = static_cast<QComboBox&>(widget_).lineEdit();
    if (edit && edit->hasSelectedText())
        edit->setCursorPosition(edit->selectionStart());
}

bool WidgetComponent::IsToolBar() const {
    return qobject_cast<QToolBar*>(&widget_) != nullptr;
}

std::vector<int> WidgetComponent::ButtonRightEdges() const {
    // The cast presumes that IsToolBar held.
    auto& toolBar = static_cast<QToolBar&>(widget_);
    std::vector<int> edges;
    for (QAction* action : toolBar.actions())
        if (QWidget* button = toolBar.widgetForAction(action))
            edges.push_back(FromScreen(button->geometry().x() + button->width()));
    return edges;
}

void WidgetComponent::SetClientWidth(int width) {
    // Only the width changes; the height is kept as it is.
    widget_.resize(Design(width), widget_.height());
}

std::vector<framework::tComponent*> FormComponent::OwnedComponents() {
    return ChildComponents(window_, owned_);
}

framework::tFontRecord FormComponent::GetFont() const {
    return FontOf(window_);
}

void FormComponent::SetFont(const framework::tFontRecord& font) {
    SetFontOf(window_, font);
}

bool FormComponent::ShowHint() const {
    // The dynamic property reads as false while it is unset.
    return window_.property("ShowHint").toBool();
}

void FormComponent::SetShowHint(bool show) {
    window_.setProperty("ShowHint", show);
}

bool FormComponent::Active() const {
    return window_.isActiveWindow();
}

} // namespace gui

#pragma once

#include "framework/component_tree.h"

#include <memory>
#include <vector>

class QWidget;

namespace gui {

// A widget as the framework sees a component: the widgets it holds are the
// components it owns, in the order they were made. Labels, buttons and the
// like are controls; a widget without a font of its own takes its parent's.
class WidgetComponent : public framework::tComponent {
public:
    explicit WidgetComponent(QWidget& widget) : widget_(widget) {}

    std::vector<framework::tComponent*> OwnedComponents() override;
    bool IsControl() const override { return true; }
    bool ParentFont() const override;
    framework::tFontRecord GetFont() const override;
    void SetFont(const framework::tFontRecord& font) override;
    bool IsPlainComboBox() const override;
    void CollapseSelectionToStart() override;
    bool IsToolBar() const override;
    std::vector<int> ButtonRightEdges() const override;
    void SetClientWidth(int width) override;

private:
    QWidget& widget_;
    std::vector<std::unique_ptr<WidgetComponent>> owned_;
};

// A window as the framework's form.
class FormComponent : public framework::tForm {
public:
    explicit FormComponent(QWidget& window) : window_(window) {}

    QWidget& Window() const { return window_; }

    std::vector<framework::tComponent*> OwnedComponents() override;
    framework::tFontRecord GetFont() const override;
    void SetFont(const framework::tFontRecord& font) override;
    bool ShowHint() const override;
    void SetShowHint(bool show) override;
    bool Active() const override;

private:
    QWidget& window_;
    std::vector<std::unique_ptr<WidgetComponent>> owned_;
};

} // namespace gui

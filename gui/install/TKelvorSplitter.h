#pragma once

#include "install/splitter_drag.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;

namespace gui {

// The splitter control: a thin bar that, dragged with the left mouse button,
// resizes the neighbouring control on its aligned side. The drag's rules are
// tSplitterDrag's; this control draws, shows the bar and forwards mouse and
// keys. Its alignment is the widget's "Align" property (align_layout.h), and
// its parent aligns its controls with an AlignLayout: in a layout file the
// splitter is the custom widget gui::TKelvorSplitter (gui/install/TKelvorSplitter.h)
// and every aligned control carries the property Align (stdset="0", e.g.
// "alLeft"); after setupUi the window puts an AlignLayout on the parent.
class TKelvorSplitter : public QWidget, private install::tSplitterHost {
    Q_OBJECT

public:
    // Aligned left, 3 pixels wide, horizontal-split cursor.
    explicit TKelvorSplitter(QWidget* parent = nullptr);
    ~TKelvorSplitter() override;

    install::tAlign Align() const;
    // Also switches a split cursor to the one of the new alignment.
    void SetAlign(install::tAlign align);
    bool Beveled() const { return beveled_; }
    void SetBeveled(bool beveled);
    // The parent's colour while ParentColor is set; setting a colour clears it.
    QColor Color() const;
    void SetColor(const QColor& color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool parentColor);
    int MinSize() const { return drag_.MinSize; }
    void SetMinSize(int size) { drag_.MinSize = size; }
    install::tResizeStyle ResizeStyle() const { return drag_.ResizeStyle; }
    void SetResizeStyle(install::tResizeStyle style) { drag_.ResizeStyle = style; }

    std::function<void(int newSize, bool& accept)> OnCanResize;
    std::function<void()> OnMoved;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AlignChanged();
    std::vector<QWidget*> Controls() const;

    // tSplitterHost
    install::tBounds SplitterBounds() const override;
    int ParentClientWidth() const override;
    int ParentClientHeight() const override;
    size_t ControlCount() const override;
    install::tAlignedControl Control(size_t index) const override;
    void SetControlBounds(size_t index, const install::tBounds& bounds) override;
    void TakeLineDC(bool pattern) override;
    void ReleaseLineDC() override;
    void ShowBar(const install::tBounds& bar) override;
    void HideBar() override;
    void HookKeys() override;
    void UnhookKeys() override;

    install::tSplitterDrag drag_{*this};
    bool beveled_ = false;
    bool parentColor_ = true;
    QColor color_;
    bool patternBar_ = false;
    QPointer<QLabel> bar_;            // the inverted bar over the parent, while dragging
    QPointer<QWidget> hookedControl_; // the form's active control, while dragging
};

} // namespace gui

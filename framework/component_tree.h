#pragma once

#include "framework/font_record.h"

#include <vector>

namespace framework {

// What the framework needs of a window's components; the Qt windows provide it.
class tComponent {
public:
    virtual ~tComponent() = default;

    // The components this one owns, in component order.
    virtual std::vector<tComponent*> OwnedComponents() { return {}; }

    // Controls that draw text; a control with ParentFont takes its parent's font.
    virtual bool IsControl() const { return false; }
    virtual bool ParentFont() const { return false; }
    virtual tFontRecord GetFont() const { return {}; }
    virtual void SetFont(const tFontRecord&) {}

    // A combo box other than the framework's combo box with edit.
    virtual bool IsPlainComboBox() const { return false; }
    virtual void CollapseSelectionToStart() {}

    // A list view in report style: widths -1 and -2 are the automatic ones.
    virtual bool IsReportListView() const { return false; }
    virtual std::vector<int> ColumnWidths() const { return {}; }
    virtual void SetColumnWidth(int /*column*/, int /*width*/) {}

    // A tool bar: the right edges of its buttons in order.
    virtual bool IsToolBar() const { return false; }
    virtual std::vector<int> ButtonRightEdges() const { return {}; }
    virtual void SetClientWidth(int) {}
};

class tForm : public tComponent {
public:
    bool IsControl() const override { return true; }
    virtual bool ShowHint() const { return false; }
    virtual void SetShowHint(bool) {}
    // The form has the input focus among the program's windows.
    virtual bool Active() const { return false; }
};

} // namespace framework

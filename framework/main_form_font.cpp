/*
 * Walks the components a form owns, recursively, and for each control that does not take its
 * parent's font replaces every font attribute that equals the reference's with the main form's.
 * The same walk refits combo boxes, report list views and tool bars. The form itself takes the
 * main form's font and hint setting unless it is the main form.
 */
#include "framework/main_form_font.h"

#include "framework/platform_application.h"

namespace framework {
namespace {

void ReplaceMatchingAttributes(tComponent& control, const tFontRecord& reference,
                               const tFontRecord& mainFont) {
    tFontRecord font = control.GetFont();
    if (font.Color == reference.Color)
        font.Color = mainFont.Color;
    if (font.Name == reference.Name)
        font.Name = mainFont.Name;
    // Sizes are compared, but the height is copied.
    if (font.Size() == reference.Size())
        font.Height = mainFont.Height;
    if (font.Style == reference.Style)
        font.Style = mainFont.Style;
    control.SetFont(font);
}

void ReapplyAutomaticColumnWidths(tComponent& listView) {
    const std::vector<int> widths = listView.ColumnWidths();
    // Only columns with width -1 or -2 are set again, to the same value; the others keep their
    // widths.
    for (size_t i = 0; i < widths.size(); ++i)
        if (widths[i] == -1 || widths[i] == -2)
            listView.SetColumnWidth(static_cast<int>(i), widths[i]);
}

void FitToolBar(tComponent& toolBar) {
    const std::vector<int> edges = toolBar.ButtonRightEdges();
    // The width is the last button's right edge plus 5, or 25 for a bar without buttons.
    toolBar.SetClientWidth(edges.empty() ? 25 : edges.back() + 5);
}

void Visit(tComponent& component, const tFontRecord& reference, const tFontRecord& mainFont) {
    if (component.IsControl() && !component.ParentFont())
        ReplaceMatchingAttributes(component, reference, mainFont);
    if (component.IsPlainComboBox())
        component.CollapseSelectionToStart();
    if (component.IsReportListView())
        ReapplyAutomaticColumnWidths(component);
    if (component.IsToolBar())
        FitToolBar(component);
    for (tComponent* owned : component.OwnedComponents())
        if (owned)
            Visit(*owned, reference, mainFont);
}

} // namespace

void ApplyMainFormFont(tForm* form, const tFontRecord* referenceFont) {
    tForm* mainForm = Application().MainForm();
    if (!form || !mainForm)
        return;
    const tFontRecord reference = referenceFont ? *referenceFont : form->GetFont();
    const tFontRecord mainFont = mainForm->GetFont();
    // For the main form with no reference given, reference and main font are equal, so no font
    // changes and the walk only refits combo boxes, list views and tool bars.
    if (form != mainForm) {
        form->SetShowHint(mainForm->ShowHint());
        form->SetFont(mainFont);
    }
    for (tComponent* owned : form->OwnedComponents())
        if (owned)
            Visit(*owned, reference, mainFont);
}

} // namespace framework

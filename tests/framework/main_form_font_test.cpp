/*
 * Checks ApplyMainFormFont against small test doubles for controls, tool bars, forms and an
 * application with a main window. Each font attribute of a control that equals the form's own
 * takes the main window's value, and an attribute that differs is kept. Controls with ParentFont
 * set are left alone, and controls owned by other controls are handled too. Tool bars get a new
 * client width from their buttons' right edges. The form also takes the main window's ShowHint.
 */
#include "framework/main_form_font.h"
#include "framework/platform_application.h"

#include <gtest/gtest.h>

#include <vector>

using namespace framework;

namespace {

struct Label : tComponent {
    tFontRecord font;
    bool parentFont = false;
    std::vector<tComponent*> owned;
    bool IsControl() const override { return true; }
    bool ParentFont() const override { return parentFont; }
    tFontRecord GetFont() const override { return font; }
    void SetFont(const tFontRecord& f) override { font = f; }
    std::vector<tComponent*> OwnedComponents() override { return owned; }
};

struct ToolBar : tComponent {
    std::vector<int> edges;
    int width = 0;
    bool IsToolBar() const override { return true; }
    std::vector<int> ButtonRightEdges() const override { return edges; }
    void SetClientWidth(int w) override { width = w; }
};

struct Form : tForm {
    tFontRecord font;
    bool hint = false;
    std::vector<tComponent*> owned;
    tFontRecord GetFont() const override { return font; }
    void SetFont(const tFontRecord& f) override { font = f; }
    bool ShowHint() const override { return hint; }
    void SetShowHint(bool h) override { hint = h; }
    std::vector<tComponent*> OwnedComponents() override { return owned; }
};

struct WithMainForm : HeadlessApplication {
    tForm* main = nullptr;
    tForm* MainForm() override { return main; }
};

// The name and the style are set directly, and the size goes through SetSize in points.
tFontRecord Font(const char* name, int points, FontStyles style = 0) {
    tFontRecord font{name, 0, 0, style};
    font.SetSize(points);
    return font;
}

} // namespace

// The form's own font is MS Sans Serif 8, and the main window's is Tahoma 10.
TEST(ApplyMainFormFont, AttributesEqualToTheFormsOwnTakeTheMainWindowFont) {
    Form mainForm;
    mainForm.font = Font("Tahoma", 10);
    mainForm.hint = true;
    WithMainForm app;
    app.main = &mainForm;
    InstallApplication(&app);

    Form form;
    form.font = Font("MS Sans Serif", 8);
    Label plain, bold, inherits, nested;
    plain.font = form.font;
    bold.font = Font("MS Sans Serif", 8, fsBold);
    inherits.parentFont = true;
    inherits.font = Font("Courier New", 8);
    nested.font = Font("Arial", 8);
    bold.owned = {&nested};
    ToolBar empty, buttons;
    buttons.edges = {23, 46, 69};
    form.owned = {&plain, &bold, &inherits, &empty, &buttons};

    ApplyMainFormFont(&form);
    EXPECT_EQ(form.font, mainForm.font);
    EXPECT_TRUE(form.hint);
    EXPECT_EQ(plain.font, Font("Tahoma", 10));
    // bold keeps its style, which differs from the form's, but takes the name and size, which were
    // equal to the form's.
    EXPECT_EQ(bold.font, Font("Tahoma", 10, fsBold));
    // inherits has ParentFont set, so its font is left as it was.
    EXPECT_EQ(inherits.font, Font("Courier New", 8));
    // nested is owned by bold, not by the form. Its name differs and stays, while its size of 8
    // equals the form's and becomes 10.
    EXPECT_EQ(nested.font, Font("Arial", 10));
    // The tool bar without buttons gets 25, and the one whose last right edge is 69 gets 74.
    EXPECT_EQ(empty.width, 25);
    EXPECT_EQ(buttons.width, 74);
    InstallApplication(nullptr);
}

// The previous test uninstalled its application, so there is no main window, and neither a form
// nor nullptr is changed.
TEST(ApplyMainFormFont, NothingWithoutMainWindow) {
    Form form;
    form.font = Font("MS Sans Serif", 8);
    ApplyMainFormFont(&form);
    ApplyMainFormFont(nullptr);
    EXPECT_EQ(form.font, Font("MS Sans Serif", 8));
}

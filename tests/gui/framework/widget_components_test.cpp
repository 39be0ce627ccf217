/*
 * Checks ApplyMainFormFont on a form wrapped in a FormComponent: which controls take over the
 * registered main window's font, what it does to a combo box's selection and to tool bar widths,
 * and that nothing changes while no main window is registered. MainWindow registers a window with
 * a 10-point font and ShowHint set for the duration of a test. Each test builds its form, wraps it
 * and applies the font, then reads fonts and geometry from the widgets.
 */
#include "framework/main_form_font.h"
#include "gui/framework/design.h"
#include "gui/framework/qt_application.h"
#include "gui/framework/widget_components.h"

#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

using namespace gui;

namespace {

// The record starts with zero in its two numeric fields, and SetSize then fills in the point size.
framework::tFontRecord Font(const char* name, int points, framework::FontStyles style = 0) {
    framework::tFontRecord font{name, 0, 0, style};
    font.SetSize(points);
    return font;
}

// The program's main window for the test's duration.
struct MainWindow {
    QWidget window;
    // Registers the window with the application, where ApplyMainFormFont finds it. Its 10-point
    // font is expected to come out as 13 pixels on the controls.
    MainWindow() {
        window.setFont(ToQFont(Font("Liberation Serif", 10)));
        window.setProperty("ShowHint", true);
        App().SetMainWindow(&window);
    }
    // Unregisters the window, so a later test starts with no main window, as
    // WithoutMainWindowNothingChanges needs.
    ~MainWindow() { App().SetMainWindow(nullptr); }
};

} // namespace

// Labels that inherit the form's font, carry an equal copy of it, carry its bold variant, or sit
// in a nested group all take the main window's family and size. The bold one keeps its bold style.
// A label in another face keeps that face and takes only the new size.
TEST(WidgetComponents, MainWindowFontReachesTheControlsWhoseFontWasTheForms) {
    MainWindow main;
    QWidget form;
    form.setFont(ToQFont(Font("MS Sans Serif", 8)));
    auto* inherits = new QLabel("erbt", &form);
    auto* plain = new QLabel("eigene Schrift wie das Formular", &form);
    plain->setFont(form.font());
    auto* bold = new QLabel("fett", &form);
    bold->setFont(ToQFont(Font("MS Sans Serif", 8, framework::fsBold)));
    auto* other = new QLabel("andere", &form);
    other->setFont(ToQFont(Font("Courier New", 8)));
    auto* group = new QWidget(&form);
    auto* nested = new QLabel("verschachtelt", group);
    nested->setFont(form.font());

    FormComponent component(form);
    framework::ApplyMainFormFont(&component);

    const QString mainFamily = QFontInfo(main.window.font()).family();
    EXPECT_EQ(QFontInfo(form.font()).family(), mainFamily);
    EXPECT_EQ(form.font().pixelSize(), 13);
    EXPECT_TRUE(component.ShowHint());
    for (QLabel* label : {inherits, plain, bold, nested}) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_EQ(QFontInfo(label->font()).family(), mainFamily);
        EXPECT_EQ(label->font().pixelSize(), 13);
    }
    EXPECT_TRUE(bold->font().bold());
    EXPECT_FALSE(plain->font().bold());
    // Another face stays; its size was the form's and becomes the main window's.
    EXPECT_EQ(QFontInfo(other->font()).family(), "Liberation Mono");
    EXPECT_EQ(other->font().pixelSize(), 13);
}

// Applying the font clears the edit's selection of five characters and leaves the cursor where the
// selection started. A tool bar is sized to its last button's right edge plus 5 pixels, and one
// without buttons becomes 25 pixels wide.
TEST(WidgetComponents, ComboSelectionCollapsesAndToolBarFitsItsButtons) {
    MainWindow main;
    QWidget form;
    auto* combo = new QComboBox(&form);
    combo->setEditable(true);
    combo->setEditText("COM1: Serielle Schnittstelle");
    combo->lineEdit()->setSelection(5, 10);
    auto* toolBar = new QToolBar(&form);
    for (const char* text : {"Sprachauswahl", "Suchen"})
        toolBar->addAction(text);
    toolBar->adjustSize();
    const QWidget* last = toolBar->widgetForAction(toolBar->actions().back());
    const int lastEdge = last->geometry().x() + last->width();
    auto* empty = new QToolBar(&form);

    FormComponent component(form);
    framework::ApplyMainFormFont(&component);

    EXPECT_FALSE(combo->lineEdit()->hasSelectedText());
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 5);
    EXPECT_EQ(toolBar->width(), lastEdge + 5);
    EXPECT_EQ(empty->width(), 25);
}

// No main window is registered here, so the form keeps its own 8-point font, expected as 11
// pixels.
TEST(WidgetComponents, WithoutMainWindowNothingChanges) {
    QWidget form;
    form.setFont(ToQFont(Font("MS Sans Serif", 8)));
    FormComponent component(form);
    framework::ApplyMainFormFont(&component);
    EXPECT_EQ(form.font().pixelSize(), 11);
}

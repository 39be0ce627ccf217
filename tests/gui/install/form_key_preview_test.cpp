/*
 * Tests gui::FormKeyPreview, which passes every key pressed in a form to a tKeyDownSlot first.
 * When the slot sets the key to 0, the key does not reach the focused control. The fixture shows a
 * form with one focused line edit. It installs a spy that records the keys reaching the edit, and
 * a key-down handler that logs each short-cut and swallows plain F3. VirtualKeyCode's mapping of
 * Qt keys is tested alongside.
 */
#include "gui/install/form_key_preview.h"

#include "tests/gui/support/window_test.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using localization::ShortCutOf;
using localization::TShortCut;

namespace {

// Modifier presses are filtered out so that the spy's list holds only the keys the tests click.
bool IsModifier(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt;
}

// What reached the control with the focus, modifiers aside.
struct KeySpy : QObject {
    // Only records and never consumes, so the edit still gets every key.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (!IsModifier(key))
            keys.push_back(key);
        return false;
    }
    std::vector<int> keys;
};

class FormKeyPreviewTest : public testgui::WindowTest {
protected:
    FormKeyPreviewTest() {
        form.setWindowTitle("Tastatur");
        edit = new QLineEdit(&form);
        edit->setObjectName("Edit1");
        (new QVBoxLayout(&form))->addWidget(edit);
        form.show();
        // The form must be active and the edit focused, or QTest's clicks would not reach the
        // edit.
        QApplication::setActiveWindow(&form);
        edit->setFocus();
        edit->installEventFilter(&spy);
        // The form's key-down event takes F3 and lets every other key pass.
        keyDown.OnKeyDown = [this](uint16_t& key, localization::tShiftState shift) {
            seen.push_back(ShortCutOf(key, shift));
            // 114 is F3 without modifiers, so only that exact short-cut is swallowed; Shift+F3
            // differs by 0x2000.
            if (ShortCutOf(key, shift) == 114)
                key = 0;
        };
    }

    QWidget form;
    QLineEdit* edit;
    KeySpy spy;
    localization::tKeyDownSlot keyDown;
    std::vector<TShortCut> seen;
};

} // namespace

// The first F3 is swallowed. Shift+F3 and Ctrl+Alt+A pass, and their key values F3 and A reach the
// edit. The expected short-cuts add 0x2000 for Shift, and 0x4000 plus 0x8000 for Control with Alt.
TEST_F(FormKeyPreviewTest, TheFormSeesEveryKeyFirstAndAKeySetTo0GoesNoFurther) {
    gui::FormKeyPreview preview(form, keyDown);
    QTest::keyClick(edit, Qt::Key_F3);
    QTest::keyClick(edit, Qt::Key_F3, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(seen, (std::vector<TShortCut>{114, 114 + 0x2000, 'A' + 0x4000 + 0x8000}));
    EXPECT_EQ(spy.keys, (std::vector<int>{Qt::Key_F3, Qt::Key_A}))
        << "F3 with Shift is another short-cut and reaches the edit";
    testgui::CheckWindow(form, "KeyPreview");
}

// With no OnKeyDown handler the preview must let F3 through unchanged.
TEST_F(FormKeyPreviewTest, WithoutAKeyDownEventEveryKeyReachesTheControl) {
    keyDown.OnKeyDown = nullptr;
    gui::FormKeyPreview preview(form, keyDown);
    QTest::keyClick(edit, Qt::Key_F3);
    EXPECT_EQ(spy.keys, std::vector<int>{Qt::Key_F3});
    testgui::CheckWindow(form, "NoKeyDown");
}

// F1 to F24 map to consecutive codes from 112 to 135, letters and digits to their characters, and
// a bare Shift to 0.
TEST(VirtualKeyCodes, OfQtKeys) {
    EXPECT_EQ(gui::VirtualKeyCode(Qt::Key_F3), 114);
    EXPECT_EQ(gui::VirtualKeyCode(Qt::Key_F1), 112);
    EXPECT_EQ(gui::VirtualKeyCode(Qt::Key_F24), 135);
    EXPECT_EQ(gui::VirtualKeyCode(Qt::Key_Q), 'Q');
    EXPECT_EQ(gui::VirtualKeyCode(Qt::Key_7), '7');
    EXPECT_EQ(gui::VirtualKeyCode(Qt::Key_Escape), 27);
    EXPECT_EQ(gui::VirtualKeyCode(Qt::Key_Enter), 13);
    EXPECT_EQ(gui::VirtualKeyCode(Qt::Key_Delete), 46);
    EXPECT_EQ(gui::VirtualKeyCode(Qt::Key_Shift), 0);
}

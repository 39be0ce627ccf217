/*
 * Drives the splitter with mouse events sent straight to it and checks the neighbouring panel's
 * size, the client panel's place, the move count and screenshots. In the fixture the window's
 * resize handler caps the tree panel at the window width minus 260, so the splitter's limits come
 * from the left panel's minimum and maximum widths. The rsUpdate style resizes during the drag.
 * rsPattern shows a bar and applies the size on release, and rsLine applies nothing. The moc
 * include at the end is needed because the Q_OBJECT class is defined in this source file.
 */
#include "gui/install/TKelvorSplitter.h"
#include "gui/install/align_layout.h"
#include "tests/gui/support/window_test.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

using install::tAlign;
using install::tResizeStyle;
using testgui::CheckWindow;

namespace {

// The installation window's two halves: the tree panel on the left (380
// pixels, at least 256), the splitter, and the right half as the client (at
// least 220), which keeps 260 pixels whenever the halves change their size.
class SplitterHalves : public QWidget {
    Q_OBJECT

public:
    SplitterHalves() {
        setWindowTitle("Verzeichnisauswahl");
        resize(680, 300);
        Panel3 = Panel("Panel3", {0, 0, 380, 300}, 256, tAlign::alLeft);
        Splitter = new gui::TKelvorSplitter(this);
        Splitter->setObjectName("KelvorSplitter");
        Splitter->setGeometry(380, 0, 3, 300);
        Splitter->SetResizeStyle(tResizeStyle::rsUpdate);
        // Counts each OnMoved call, so the tests can tell a finished drag from one that changed
        // nothing.
        Splitter->OnMoved = [this] { ++moved; };
        // The client starts right after the 3-pixel splitter: 380 + 3 = 383 and 680 - 383 = 297.
        Panel4 = Panel("Panel4", {383, 0, 297, 300}, 220, tAlign::alClient);
        Edit = new QLineEdit(Panel4);
        Edit->setObjectName("Edit1");
        Edit->setGeometry(8, 8, 120, 21);
        layout = new gui::AlignLayout(*this);
    }

    QFrame* Panel3;
    gui::TKelvorSplitter* Splitter;
    QFrame* Panel4;
    QLineEdit* Edit;
    gui::AlignLayout* layout;
    int moved = 0;

protected:
    // Panel2Resize.
    void resizeEvent(QResizeEvent*) override { Panel3->setMaximumWidth(width() - 260); }

private:
    // Builds a raised frame with its bounds, minimum width and alignment, owned by the halves.
    QFrame* Panel(const char* name, QRect bounds, int minWidth, tAlign align) {
        auto* panel = new QFrame(this);
        panel->setObjectName(name);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Raised);
        panel->setGeometry(bounds);
        panel->setMinimumWidth(minWidth);
        gui::SetAlign(*panel, align);
        return panel;
    }
};

class KelvorSplitterTest : public testgui::WindowTest {
protected:
    KelvorSplitterTest() {
        halves.show();
        pump.ProcessMessages();
    }

    // The left button on the splitter and the mouse moved with it, at points
    // of the halves; the splitter has the mouse to itself while it is down.
    void Mouse(QEvent::Type type, int x, int y) {
        gui::TKelvorSplitter& splitter = *halves.Splitter;
        // Turns a point of the halves into the splitter's own coordinates: pressing at 381 on a
        // splitter at 380 gives local x 1.
        const QPointF local = QPointF(x, y) - splitter.pos();
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, splitter.mapToGlobal(local), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        // sendEvent delivers to the splitter directly, so no mouse grab or position on screen is
        // needed.
        QApplication::sendEvent(&splitter, &event);
    }
    void Press(int x, int y) { Mouse(QEvent::MouseButtonPress, x, y); }
    void Move(int x, int y) { Mouse(QEvent::MouseMove, x, y); }
    void Release(int x, int y) { Mouse(QEvent::MouseButtonRelease, x, y); }

    int LeftWidth() const { return halves.Panel3->width(); }
    int RightWidth() const { return halves.width() - LeftWidth(); }

    SplitterHalves halves;
};

} // namespace

TEST_F(KelvorSplitterTest, TheTreeKeeps256PixelsAndTheRightHalf260) {
    EXPECT_EQ(halves.Splitter->width(), 3);
    EXPECT_EQ(halves.Splitter->cursor().shape(), Qt::SplitHCursor);
    Press(381, 100);
    // The press was 1 pixel into the splitter, so moving to 300 puts its left edge at 299. The
    // client then starts at 302 with 680 - 302 = 378 pixels.
    Move(300, 100);
    EXPECT_EQ(LeftWidth(), 299);
    EXPECT_EQ(halves.Splitter->x(), 299);
    EXPECT_EQ(halves.Panel4->geometry(), QRect(302, 0, 378, 300));
    Move(40, 100);
    // 40 - 1 = 39 is below the tree's 256 minimum, so it is clamped there.
    EXPECT_EQ(LeftWidth(), 256);
    EXPECT_EQ(halves.Splitter->x(), 256);
    CheckWindow(halves, "Narrowest");
    Move(675, 100);
    // 674 is over the 420 cap. The right half keeps 260, which is the splitter's 3 plus the
    // client's 257.
    EXPECT_EQ(LeftWidth(), 420);
    EXPECT_EQ(RightWidth(), 260);
    EXPECT_EQ(halves.Panel4->geometry(), QRect(423, 0, 257, 300));
    Release(675, 100);
    EXPECT_EQ(halves.moved, 1);
    CheckWindow(halves, "Widest");

    // Narrower halves move the most the tree may have.
    halves.resize(600, 300);
    pump.ProcessMessages();
    // The 600-pixel window lowers the cap to 340, so the tree shrinks from 420 without a drag.
    EXPECT_EQ(LeftWidth(), 340);
    EXPECT_EQ(RightWidth(), 260);
    EXPECT_EQ(halves.Splitter->x(), 340);
    EXPECT_EQ(halves.Panel4->geometry(), QRect(343, 0, 257, 300));
    Press(341, 100);
    Move(500, 100);
    Release(500, 100);
    // A drag to 499 cannot pass the 340 cap.
    EXPECT_EQ(LeftWidth(), 340);
    CheckWindow(halves, "Narrower");
}

TEST_F(KelvorSplitterTest, PatternStyleShowsAnInvertedBarUntilReleased) {
    halves.Splitter->SetResizeStyle(tResizeStyle::rsPattern);
    Press(381, 100);
    Move(301, 100);
    // In pattern style the tree keeps 380 while dragging; only the bar moves, to 301 - 1 = 300.
    EXPECT_EQ(LeftWidth(), 380);
    auto* bar = halves.findChild<QLabel*>("qt_splitter_bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry(), QRect(300, 0, 3, 300));
    CheckWindow(halves, "PatternBar");
    Release(301, 100);
    EXPECT_EQ(LeftWidth(), 300);
    // The bar is gone from the children after release, not just hidden.
    EXPECT_EQ(halves.findChild<QLabel*>("qt_splitter_bar"), nullptr);
    EXPECT_EQ(halves.moved, 1);
}

TEST_F(KelvorSplitterTest, EscapeEndsTheDragOtherKeysReachTheActiveControl) {
    halves.Splitter->SetResizeStyle(tResizeStyle::rsLine);
    halves.Edit->setFocus();
    Press(381, 100);
    Move(301, 100);
    testgui::PressKey(halves, Qt::Key_A);
    // During the drag an ordinary key still types into the focused edit.
    EXPECT_EQ(halves.Edit->text(), "a");
    testgui::PressKey(halves, Qt::Key_Escape);
    // Escape ends the drag and already counts as one move.
    EXPECT_EQ(halves.moved, 1);
    Move(250, 100);
    // After Escape the splitter no longer follows this move and release.
    Release(250, 100);
    EXPECT_EQ(LeftWidth(), 380); // the line style applies nothing
    EXPECT_EQ(halves.findChild<QLabel*>("qt_splitter_bar"), nullptr);
    testgui::PressKey(halves, Qt::Key_B); // unhooked
    EXPECT_EQ(halves.Edit->text(), "ab");

    // With the update style the size reached stays.
    halves.Splitter->SetResizeStyle(tResizeStyle::rsUpdate);
    Press(381, 100);
    Move(301, 100);
    testgui::PressKey(halves, Qt::Key_Escape);
    Release(301, 100);
    EXPECT_EQ(LeftWidth(), 300);
    // Escape keeps the 300 reached in update style, and the release adds a second move.
    EXPECT_EQ(halves.moved, 2);
    CheckWindow(halves, "AfterEscape");
}

TEST_F(KelvorSplitterTest, WithTheTreeHiddenTheSplitterHasNoNeighbour) {
    halves.Panel3->hide();
    pump.ProcessMessages();
    // With its left neighbour hidden the splitter sits at 0 and the client fills the rest: 680 - 3
    // = 677.
    EXPECT_EQ(halves.Splitter->x(), 0);
    EXPECT_EQ(halves.Panel4->geometry(), QRect(3, 0, 677, 300));
    Press(1, 100);
    Move(200, 100);
    Release(200, 100);
    // No neighbour means a drag neither moves the splitter nor reports a move.
    EXPECT_EQ(halves.moved, 0);
    EXPECT_EQ(halves.Splitter->x(), 0);
    halves.Panel3->show();
    pump.ProcessMessages();
    EXPECT_EQ(halves.Splitter->x(), 380);
    CheckWindow(halves, "TreeShownAgain");
}

TEST_F(KelvorSplitterTest, CursorFollowsTheAlignment) {
    gui::TKelvorSplitter& splitter = *halves.Splitter;
    splitter.SetAlign(tAlign::alTop);
    EXPECT_EQ(splitter.cursor().shape(), Qt::SplitVCursor);
    // The free SetAlign also updates the splitter's alignment and its cursor.
    gui::SetAlign(splitter, tAlign::alRight); // as a layout file sets it
    EXPECT_EQ(splitter.Align(), tAlign::alRight);
    EXPECT_EQ(splitter.cursor().shape(), Qt::SplitHCursor);
    splitter.setCursor(Qt::ArrowCursor); // another cursor stays
    splitter.SetAlign(tAlign::alBottom);
    // Only the splitter's own split cursors follow the alignment; a cursor set from outside is
    // left as it is.
    EXPECT_EQ(splitter.cursor().shape(), Qt::ArrowCursor);
    splitter.SetAlign(tAlign::alLeft);
    CheckWindow(halves, "Cursor");
}

TEST_F(KelvorSplitterTest, PaintsItsColourAndTheBevel) {
    gui::TKelvorSplitter& splitter = *halves.Splitter;
    // Until a colour is set it uses the parent's window colour.
    EXPECT_EQ(splitter.Color(), halves.palette().color(QPalette::Window));
    splitter.SetColor(QColor(200, 0, 0));
    EXPECT_FALSE(splitter.ParentColor());
    QImage image = splitter.grab().toImage();
    EXPECT_EQ(image.pixelColor(1, 50).rgb(), QColor(200, 0, 0).rgb());
    splitter.SetBeveled(true);
    image = splitter.grab().toImage();
    // With the bevel the left column is drawn light and the right column dark, and the middle
    // column at x 1 keeps the colour.
    EXPECT_EQ(image.pixelColor(0, 50).rgb(), splitter.palette().color(QPalette::Light).rgb());
    EXPECT_EQ(image.pixelColor(2, 50).rgb(), splitter.palette().color(QPalette::Dark).rgb());
    CheckWindow(halves, "Beveled");
}

#include "kelvor_splitter_test.moc"

/*
 * Tests LayoutProblems, which reports clipped texts, children outside their window and overlapping
 * siblings, ignoring hidden ones. Each problem is a string naming the widget, its class and its
 * geometry. It also tests SaveScreenshot, which names the file after the window class and the
 * case.
 */
#include "tests/gui/support/window_check.h"

#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using testgui::LayoutProblems;

namespace {

// A match on part of any problem string counts, so the checks can name the start of a message
// only.
bool Mentions(const std::vector<std::string>& problems, const std::string& what) {
    for (const std::string& problem : problems)
        if (problem.find(what) != std::string::npos)
            return true;
    return false;
}

} // namespace

// Every child fits its parent, and the checkbox sits inside the group box's own coordinates, so
// nothing overlaps.
TEST(LayoutCheck, ATidyWindowHasNoProblems) {
    QDialog window;
    window.resize(200, 100);
    (new QLabel("Schnittstelle:", &window))->setGeometry(8, 8, 100, 13);
    (new QPushButton("Schließen", &window))->setGeometry(117, 67, 75, 25);
    auto* group = new QGroupBox("Baudrate", &window);
    group->setGeometry(8, 24, 100, 70);
    (new QCheckBox("9600", group))->setGeometry(8, 20, 80, 17);
    EXPECT_TRUE(LayoutProblems(window).empty());
}

TEST(LayoutCheck, FindsEachKindOfProblem) {
    QDialog window;
    window.resize(200, 100);
    // Five faults are built in: clipped label text, a label 6 px high, a button reaching x 225 in
    // a 200 px window, button text too wide for 30 px, and an overlap. The narrow button spans x
    // 8–38, y 40–65, and the checkbox x 20–170, y 50–67.
    auto* clipped = new QLabel("Verbindung wird aufgebaut...", &window);
    clipped->setObjectName("LabClipped");
    clipped->setGeometry(8, 8, 60, 13);
    auto* low = new QLabel("Zeile", &window);
    low->setObjectName("LabLow");
    low->setGeometry(100, 8, 60, 6);
    auto* outside = new QPushButton("OK", &window);
    outside->setObjectName("BtnOutside");
    outside->setGeometry(150, 80, 75, 25);
    auto* narrow = new QPushButton("Abbrechen", &window);
    narrow->setObjectName("BtnNarrow");
    narrow->setGeometry(8, 40, 30, 25);
    auto* over = new QCheckBox("Neues Protokoll", &window);
    over->setObjectName("ChkOver");
    over->setGeometry(20, 50, 150, 17);
    auto* hidden = new QPushButton("Versteckt", &window);
    hidden->setObjectName("BtnHidden");
    hidden->setGeometry(0, 0, 5, 5);
    // The hidden button would lie under the others at the origin, yet it yields no problem.
    hidden->hide();

    const std::vector<std::string> problems = LayoutProblems(window);
    EXPECT_EQ(problems.size(), 5u);
    EXPECT_TRUE(Mentions(problems, "LabClipped (QLabel): its text"));
    EXPECT_TRUE(Mentions(problems, "LabLow (QLabel): its text"));
    EXPECT_TRUE(Mentions(problems, "BtnOutside (QPushButton) at (150, 80, 75 x 25) lies outside"));
    EXPECT_TRUE(Mentions(problems, "BtnNarrow (QPushButton): its text"));
    EXPECT_TRUE(Mentions(problems, "BtnNarrow (QPushButton) at (8, 40, 30 x 25) overlaps ChkOver"));
    EXPECT_FALSE(Mentions(problems, "BtnHidden"));
}

TEST(LayoutCheck, ScreenshotIsNamedAfterTheWindowClassAndCase) {
    QDialog window;
    window.setWindowTitle("Probe");
    window.resize(120, 40);
    // The returned path points to a file that now exists under screenshots.
    const QString path = testgui::SaveScreenshot(window, "LayoutCheck");
    EXPECT_TRUE(path.endsWith("/screenshots/QDialog-LayoutCheck.png"));
    EXPECT_TRUE(QFileInfo(path).isFile());
}

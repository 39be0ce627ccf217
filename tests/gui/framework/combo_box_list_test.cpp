/*
 * Tests gui::ComboBoxList, which keeps texts and values beside a QComboBox. It covers adding,
 * selecting, case-blind sorting and clearing, and checks that only the user's own choice emits
 * currentIndexChanged.
 */
#include "framework/win1252.h"
#include "gui/framework/combo_box_list.h"

#include <QComboBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

using framework::Win1252;

namespace {

// Collects the texts the combo shows, in order, as UTF-8 strings.
std::vector<std::string> Shown(const QComboBox& combo) {
    std::vector<std::string> texts;
    for (int i = 0; i < combo.count(); ++i)
        texts.push_back(combo.itemText(i).toStdString());
    return texts;
}

} // namespace

TEST(ComboBoxList, KeepsEntriesValuesAndSelectionAndShowsThem) {
    QComboBox combo;
    gui::ComboBoxList list(combo);
    QSignalSpy changes(&combo, &QComboBox::currentIndexChanged);

    // Add returns the index the new entry landed at.
    EXPECT_EQ(list.Add("COM3: USB-Seriell", 3), 0);
    EXPECT_EQ(list.Add(Win1252("COM1: Serielle Schnittstelle (Gerät)"), 1), 1);
    EXPECT_EQ(list.Selected(), -1); // adding selects nothing
    EXPECT_EQ(combo.currentIndex(), -1);
    list.Select(1);
    EXPECT_EQ(combo.currentText().toStdString(), "COM1: Serielle Schnittstelle (Gerät)");
    // The combo shows the UTF-8 text, while Text returns it in the Win1252 form it was added in.
    EXPECT_EQ(list.Text(1), Win1252("COM1: Serielle Schnittstelle (Gerät)"));
    EXPECT_EQ(list.Value(1), 1);

    // Sorting moves COM1 to index 0, and the selection follows it from 1 to 0.
    list.SetSorted(true); // the selection stays on its entry
    EXPECT_EQ(Shown(combo), (std::vector<std::string>{"COM1: Serielle Schnittstelle (Gerät)",
                                                      "COM3: USB-Seriell"}));
    EXPECT_EQ(list.Selected(), 0);
    EXPECT_EQ(list.Add("com2: klein geschrieben", 2), 1); // sorted without regard to case
    EXPECT_EQ(list.Selected(), 0);
    EXPECT_EQ(list.Value(1), 2);

    list.Select(7); // out of range clears
    EXPECT_EQ(list.Selected(), -1);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(changes.count(), 0) << "changes made by the program call no change handler";

    combo.setCurrentIndex(2); // the user's choice
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(list.Selected(), 2);
    // Inserting at index 0 shifts the selected entry from 2 to 3, so COM3 stays shown.
    EXPECT_EQ(list.Add("COM0: vorne", 0), 0);
    EXPECT_EQ(list.Selected(), 3);
    EXPECT_EQ(combo.currentText().toStdString(), "COM3: USB-Seriell");

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(list.Selected(), -1);
}

/*
 * Mirrors a MemoryListControl, which holds the entries, the sort order and the selection, onto a
 * QComboBox. Every change through the list blocks the combo box's signals. Before an entry is
 * added or the order changes, the index the user has chosen in the combo box is copied into the
 * list, so the selection survives the change and is then shown again.
 */
#include "gui/framework/combo_box_list.h"

#include "gui/framework/qt_text.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace gui {

int ComboBoxList::Selected() const {
    return comboBox_.currentIndex();
}

void ComboBoxList::TakeUsersChoice() {
    // The user may have picked another entry since the list last changed; this copies the combo
    // box's index (-1 when empty) into entries_.
    entries_.Select(comboBox_.currentIndex());
}

void ComboBoxList::Clear() {
    const QSignalBlocker quiet(comboBox_);
    entries_.Clear();
    comboBox_.clear();
}

int ComboBoxList::Add(const std::string& text, int value) {
    const QSignalBlocker quiet(comboBox_);
    TakeUsersChoice();
    const int index = entries_.Add(text, value);
    // entries_ returns the place of the new entry, which may lie inside the list when it is
    // sorted.
    comboBox_.insertItem(index, ToQString(text), value);
    // The selection is read again because an insertion can move the selected entry's index.
    comboBox_.setCurrentIndex(entries_.Selected());
    return index;
}

void ComboBoxList::Select(int index) {
    const QSignalBlocker quiet(comboBox_);
    entries_.Select(index);
    comboBox_.setCurrentIndex(entries_.Selected());
}

void ComboBoxList::SetSorted(bool sorted) {
    const QSignalBlocker quiet(comboBox_);
    TakeUsersChoice();
    entries_.SetSorted(sorted);
    // ShowAll rebuilds the combo box in the new order while the blocker is still active.
    ShowAll();
}

void ComboBoxList::ShowAll() {
    comboBox_.clear();
    for (int i = 0; i < entries_.Count(); ++i)
        comboBox_.addItem(ToQString(entries_.Text(i)), entries_.Value(i));
    comboBox_.setCurrentIndex(entries_.Selected());
}

} // namespace gui

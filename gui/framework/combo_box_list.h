#pragma once

#include "framework/list_control.h"

class QComboBox;

namespace gui {

// The framework's list on a combo box: the entries, their values, the sort
// order and the selection follow the list's own rules (kept in a
// MemoryListControl), the combo box shows them. Changes made through the list
// do not signal the combo box's handlers, as a program's change of a combo
// box does not call its change handler; the user's choice does.
class ComboBoxList : public framework::ListControl {
public:
    explicit ComboBoxList(QComboBox& comboBox) : comboBox_(comboBox) {}

    void Clear() override;
    int Add(const std::string& text, int value) override;
    int Count() const override { return entries_.Count(); }
    std::string Text(int index) const override { return entries_.Text(index); }
    int Value(int index) const override { return entries_.Value(index); }
    int Selected() const override;
    void Select(int index) override;
    void SetSorted(bool sorted) override;

private:
    void TakeUsersChoice();
    void ShowAll();

    QComboBox& comboBox_;
    framework::MemoryListControl entries_;
};

} // namespace gui

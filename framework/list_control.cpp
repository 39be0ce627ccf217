/*
 * Keeps a list without a window as a vector of entries plus a selected index, which insertion and
 * sorting keep pointing at the same entry. A sorted list puts each new entry after all entries
 * with an equal text, and switching sorting on reorders the existing entries stably. Clear drops
 * entries and selection but keeps the sorted setting.
 */
#include "framework/list_control.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace framework {
namespace {

// Alphabetical order without regard to case; bytes above 127 keep their code order.
bool TextBefore(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) <
               std::toupper(static_cast<unsigned char>(y));
    });
}

} // namespace

void MemoryListControl::Clear() {
    entries_.clear();
    selected_ = -1;
}

int MemoryListControl::Add(const std::string& text, int value) {
    if (!sorted_) {
        entries_.push_back({text, value});
        return Count() - 1;
    }
    // upper_bound places the entry after its equal texts, so equal texts keep their insertion
    // order: adding "b" to "A", "B" gives index 2.
    auto at = std::upper_bound(
        entries_.begin(), entries_.end(), text,
        [](const std::string& t, const Entry& e) { return TextBefore(t, e.text); });
    const int index = static_cast<int>(at - entries_.begin());
    entries_.insert(at, {text, value});
    // With entry 1 selected, inserting at 1 moves the selection to 2.
    if (selected_ >= index)
        ++selected_;
    return index;
}

std::string MemoryListControl::Text(int index) const {
    if (!InRange(index))
        throw std::out_of_range("list index");
    return entries_[index].text;
}

int MemoryListControl::Value(int index) const {
    if (!InRange(index))
        throw std::out_of_range("list index");
    return entries_[index].value;
}

void MemoryListControl::Select(int index) {
    // Any out-of-range index, not only -1, clears the selection.
    selected_ = InRange(index) ? index : -1;
}

void MemoryListControl::SetSorted(bool sorted) {
    sorted_ = sorted;
    if (sorted_)
        Sort();
}

void MemoryListControl::Sort() {
    // The selected entry is copied before sorting and found again by text and value; if several
    // entries match both, the first of them becomes selected.
    const Entry* chosen = InRange(selected_) ? &entries_[selected_] : nullptr;
    const Entry keep = chosen ? *chosen : Entry{};
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return TextBefore(a.text, b.text); });
    if (!chosen)
        return;
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.text == keep.text && e.value == keep.value;
    });
    selected_ = static_cast<int>(it - entries_.begin());
}

} // namespace framework

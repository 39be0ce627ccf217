#pragma once

#include <string>
#include <vector>

namespace framework {

// A list of entries (text and an associated integer) with one selection, as a
// combo box or list box shows it. Core code fills and reads lists through this;
// a window's control implements it. Texts are Windows-1252.
class ListControl {
public:
    virtual ~ListControl() = default;

    virtual void Clear() = 0;
    // Appends an entry (or, when sorted, places it by its text); returns its index.
    virtual int Add(const std::string& text, int value) = 0;
    virtual int Count() const = 0;
    virtual std::string Text(int index) const = 0;
    virtual int Value(int index) const = 0;
    // Index of the selected entry, -1 when none is selected.
    virtual int Selected() const = 0;
    // Selects the entry at index; -1 clears the selection.
    virtual void Select(int index) = 0;
    // A sorted list keeps its entries in alphabetical order of their texts.
    virtual void SetSorted(bool sorted) = 0;
};

// The list without a window: for the command line and for tests.
class MemoryListControl : public ListControl {
public:
    void Clear() override;
    int Add(const std::string& text, int value) override;
    int Count() const override { return static_cast<int>(entries_.size()); }
    std::string Text(int index) const override;
    int Value(int index) const override;
    int Selected() const override { return selected_; }
    void Select(int index) override;
    void SetSorted(bool sorted) override;

private:
    struct Entry {
        std::string text;
        int value;
    };
    bool InRange(int index) const { return index >= 0 && index < Count(); }
    void Sort();

    std::vector<Entry> entries_;
    int selected_ = -1;
    bool sorted_ = false;
};

} // namespace framework

#pragma once

#include <string>

namespace localization {

// Finds the search text literally in the texts of the language editor. Texts
// are display characters (UTF-8), so texts of every code page are searched
// alike. Without match case both sides are compared upper-cased (every letter,
// umlauts and Cyrillic included); with whole words the hit must neither begin
// nor end inside a word, where every letter, digit and "_" is part of a word.
class tSearchTool {
public:
    // Each marks the pattern for rebuilding only when the value changes.
    void SetMatchCase(bool matchCase);
    void SetWholeWords(bool wholeWords);
    void SetSearchText(const std::string& searchText);

    const std::string& SearchText() const { return searchText_; }

    // Whether the search text occurs in text; an empty search text matches
    // nothing. The first hit's position and length (in characters) are kept.
    bool Matches(const std::string& text);
    int MatchPosition() const { return matchPosition_; }
    int MatchLength() const { return matchLength_; }

private:
    void Rebuild();

    std::string searchText_;
    bool matchCase_ = false;
    bool wholeWords_ = false;
    bool rebuild_ = true;
    std::u32string pattern_;
    int matchPosition_ = 0;
    int matchLength_ = 0;
};

} // namespace localization

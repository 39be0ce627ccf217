#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "localization/language_table.h"

namespace localization {

// The readable source of the program's language project (UTF-8 text; the
// fields of a line are separated by single tabs; empty lines and lines
// starting with "#" are skipped):
//
//   languages <TAB> 049 <TAB> 044 ...   the codes of the text columns, once, first
//   range <TAB> NAME <TAB> FIRST        a range from text number FIRST up to the next
//                                       range's FIRST (the last one: up to its last text);
//                                       the first range begins at 1
//   NUMBER <TAB> CATEGORY <TAB> TEXT... a text number of the range (ascending), the
//                                       category of the form that shows it (may be
//                                       empty) and its text per language column
//
// A line with fewer texts than languages has no text of the remaining
// languages (they fall back to German); an empty field is an empty text. In a
// text, \t, \r, \n and \\ stand for a tab, a carriage return, a line feed and
// a backslash.

struct tTextSourceItem {
    int Number = 0;
    std::string Category;           // Windows-1252
    std::vector<std::string> Texts; // per language column, in the language's code page
    int Line = 0;                   // 0-based line of the source
};

struct tTextSourceRange {
    std::string Name; // Windows-1252
    int First = 1;
    std::vector<tTextSourceItem> Items; // ascending by number
    int Line = 0;

    // The first number of the next range, or one past the last item.
    int End = 1;

    // Per text number from First to End, the item of that number or none.
    std::vector<const tTextSourceItem*> ItemsByNumber() const;
};

struct tTextSource {
    std::vector<Language> Languages;
    std::vector<tTextSourceRange> Ranges;

    // The highest text number of the source, 0 without texts.
    int HighestNumber() const;
    // The column of a language, -1 when the source has none.
    int ColumnOf(Language language) const;
};

// Raises framework::Exception naming the line of the first fault.
tTextSource ParseTextSource(std::string_view utf8);

// A text of a field as the source writes it (escapes for tab, line ends and backslash).
std::string EscapeSourceText(std::string_view utf8);

} // namespace localization

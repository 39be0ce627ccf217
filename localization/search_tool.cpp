/*
 * Implements tSearchTool. The setters store the search options and mark the pattern stale, and
 * Matches rebuilds the code-point pattern lazily before it scans a decoded text. Case folding and
 * the word-character test use a C.UTF-8 character-type locale when one can be created, and the
 * process locale when it cannot.
 */
#include "localization/search_tool.h"

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

#include "localization/code_page_text.h"

namespace localization {
namespace {

// The character classes of Unicode, whatever the program's own locale.
locale_t UnicodeLocale() {
    // Created once on first use and never freed; a null result, when that locale is unavailable,
    // makes both callers fall back to the global functions.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

std::u32string Upper(std::u32string text) {
    const locale_t locale = UnicodeLocale();
    for (char32_t& c : text)
        c = locale ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale))
                   : static_cast<char32_t>(std::towupper(static_cast<wint_t>(c)));
    return text;
}

bool IsWordCharacter(char32_t c) {
    const locale_t locale = UnicodeLocale();
    const auto w = static_cast<wint_t>(c);
    return c == U'_' || (locale ? iswalnum_l(w, locale) != 0 : std::iswalnum(w) != 0);
}

// A word boundary lies between a word character and anything else; the start
// and the end of the text count as non-word characters.
bool IsWordBoundary(const std::u32string& text, size_t position) {
    const bool before = position > 0 && IsWordCharacter(text[position - 1]);
    const bool after = position < text.size() && IsWordCharacter(text[position]);
    // Example: in "a cat", position 2 has a space before it and "c" after it, so it is a boundary;
    // position 3, between "c" and "a", is not.
    return before != after;
}

} // namespace

void tSearchTool::SetMatchCase(bool matchCase) {
    if (matchCase == matchCase_)
        return;
    matchCase_ = matchCase;
    rebuild_ = true;
}

void tSearchTool::SetWholeWords(bool wholeWords) {
    if (wholeWords == wholeWords_)
        return;
    wholeWords_ = wholeWords;
    rebuild_ = true;
}

void tSearchTool::SetSearchText(const std::string& searchText) {
    if (searchText == searchText_)
        return;
    searchText_ = searchText;
    rebuild_ = true;
}

void tSearchTool::Rebuild() {
    pattern_ = DecodeUtf8(searchText_);
    // Upper-cased once here, so each Matches call only has to fold the subject.
    if (!matchCase_)
        pattern_ = Upper(std::move(pattern_));
    rebuild_ = false;
}

bool tSearchTool::Matches(const std::string& text) {
    if (rebuild_)
        Rebuild();
    if (pattern_.empty())
        return false;
    std::u32string subject = DecodeUtf8(text);
    if (!matchCase_)
        subject = Upper(std::move(subject));
    // Searching resumes one character past each rejected hit, so overlapping occurrences are
    // tried. With whole words, "cat" in "cats cat" is rejected at 0 and accepted at 5.
    for (size_t at = subject.find(pattern_); at != std::u32string::npos;
         at = subject.find(pattern_, at + 1)) {
        if (wholeWords_ &&
            !(IsWordBoundary(subject, at) && IsWordBoundary(subject, at + pattern_.size())))
            continue;
        // Position and length count code points of the decoded subject, not UTF-8 bytes; when
        // nothing matches, the previous values stay.
        matchPosition_ = static_cast<int>(at);
        matchLength_ = static_cast<int>(pattern_.size());
        return true;
    }
    return false;
}

} // namespace localization

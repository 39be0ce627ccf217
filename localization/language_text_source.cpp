/*
 * Parses the tab-separated UTF-8 text source into a tTextSource. A required "languages" line names
 * the language of each text column by code; "range" lines open ranges by name and first text
 * number; text lines give a number, a category and one text per column. Empty lines and lines
 * starting with # are skipped. Texts are unescaped and converted to their column's code page, and
 * any violation raises framework::Exception naming the line. EscapeSourceText produces the escaped
 * form that Unescape reads.
 */
#include "localization/language_text_source.h"

#include <charconv>
#include <set>

#include "framework/exception.h"
#include "framework/vek_format.h"
#include "framework/win1252.h"
#include "localization/code_page_text.h"

namespace localization {
namespace {

constexpr int kMaxTextNumber = 16380;

[[noreturn]] void Fail(int line, const std::string& utf8What) {
    throw framework::Exception(framework::Win1252("Zeile ") + std::to_string(line + 1) + ": " +
                               framework::Win1252(utf8What));
}

// Splits at every tab and keeps empty fields: "5", tab, tab, "x" gives "5", "" and "x", and a line
// without a tab gives one field, so fields[0] always exists.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            return fields;
        line.remove_prefix(tab + 1);
    }
}

int ParseNumber(std::string_view digits, int line, const char* malformed) {
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // "12a" or an empty field gets the caller's message, while "0", "-3" or a value too large for
    // int gets the range message.
    if (digits.empty() || end != digits.data() + digits.size() ||
        (error != std::errc() && error != std::errc::result_out_of_range))
        Fail(line, malformed);
    if (error == std::errc::result_out_of_range || number < 1 || number > kMaxTextNumber)
        Fail(line, "Textnummer außerhalb von 1 bis 16380.");
    return number;
}

std::string Unescape(std::string_view field, int line) {
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            text += field[i];
            continue;
        }
        // A backslash at the end of the field reads as followed by '\0' and fails like any unknown
        // sequence.
        const char next = i + 1 < field.size() ? field[i + 1] : '\0';
        switch (next) {
        case '\\':
            text += '\\';
            break;
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        case 'n':
            text += '\n';
            break;
        default:
            Fail(line, "Ungültige Folge mit \"\\\" (nur \\\\, \\t, \\r und \\n).");
        }
        // Skips the character after the backslash, so a field holding backslash, backslash, n
        // yields a backslash and the letter n, not a newline.
        ++i;
    }
    return text;
}

// A range name becomes the name of its range items file, the same on every system.
bool IsRangeName(std::string_view name) {
    return !name.empty() &&
           name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                  "0123456789_-") == std::string_view::npos;
}

class Parser {
public:
    tTextSource Parse(std::string_view utf8) {
        int line = 0;
        // The counter advances for skipped lines too, so messages match the file's lines; a last
        // line without a newline is still read, and one trailing \r is removed from each line.
        while (!utf8.empty()) {
            const size_t end = utf8.find('\n');
            std::string_view text = utf8.substr(0, end);
            utf8 = end == std::string_view::npos ? std::string_view() : utf8.substr(end + 1);
            if (!text.empty() && text.back() == '\r')
                text.remove_suffix(1);
            if (!text.empty() && text.front() != '#')
                ParseLine(Fields(text), line);
            ++line;
        }
        if (!languagesGiven_)
            throw framework::Exception(framework::Win1252("Die Zeile \"languages\" fehlt."));
        // The last range ends one past its last text number, or at its First when it has no texts,
        // since ParseRange set lastNumber_ to First - 1.
        if (!source_.Ranges.empty())
            source_.Ranges.back().End = lastNumber_ + 1;
        return std::move(source_);
    }

private:
    void ParseLine(const std::vector<std::string_view>& fields, int line) {
        // Any first field other than "languages" or "range" is taken as a text line, so a misspelt
        // keyword fails as a malformed text line.
        if (fields[0] == "languages")
            ParseLanguages(fields, line);
        else if (!languagesGiven_)
            Fail(line, "Die Zeile \"languages\" muss vor allen Bereichen und Texten stehen.");
        else if (fields[0] == "range")
            ParseRange(fields, line);
        else
            ParseText(fields, line);
    }

    void ParseLanguages(const std::vector<std::string_view>& fields, int line) {
        if (languagesGiven_)
            Fail(line, "Die Zeile \"languages\" steht mehrfach in der Quelle.");
        if (fields.size() < 2)
            Fail(line, "Sprachkennungen erwartet.");
        // Column order follows field order: the text in column i of a text line belongs to
        // Languages[i].
        for (size_t i = 1; i < fields.size(); ++i) {
            const std::string code(fields[i]);
            const Language language = GetLanguageByCode(code);
            if (language == kNoLanguage)
                Fail(line, "Unbekannte Sprachkennung \"" + code + "\".");
            if (source_.ColumnOf(language) >= 0)
                Fail(line, "Sprachkennung \"" + code + "\" ist doppelt angegeben.");
            source_.Languages.push_back(language);
        }
        languagesGiven_ = true;
    }

    void ParseRange(const std::vector<std::string_view>& fields, int line) {
        if (fields.size() != 3 || !IsRangeName(fields[1]))
            Fail(line, "Bereichsname (Buchstaben A-Z, Ziffern, \"_\", \"-\") und erste Textnummer "
                       "erwartet.");
        const int first =
            ParseNumber(fields[2], line, "Bereichsname und erste Textnummer erwartet.");
        if (source_.Ranges.empty() && first != 1)
            Fail(line, "Der erste Bereich muss mit Textnummer 1 beginnen.");
        // Both bounds are needed. After range A at 1 with texts up to 5, a range B at 5 fails on
        // lastNumber_. After an empty range at 7, lastNumber_ is 6, so B at 7 fails only on the
        // previous First.
        if (!source_.Ranges.empty() &&
            (first <= lastNumber_ || first <= source_.Ranges.back().First))
            Fail(line,
                 "Der Bereich muss nach der letzten Textnummer des vorigen Bereichs beginnen.");
        const std::string name = framework::Win1252(fields[1]);
        if (!rangeNames_.insert(framework::UpperWin1252(name)).second)
            Fail(line, "Bereich \"" + std::string(fields[1]) + "\" ist doppelt vergeben.");
        // The previous range ends where this one starts, even when its texts stop earlier.
        if (!source_.Ranges.empty())
            source_.Ranges.back().End = first;
        tTextSourceRange range;
        range.Name = name;
        range.First = first;
        range.Line = line;
        source_.Ranges.push_back(std::move(range));
        // Set just below first, so the range's first text may carry the number first itself.
        lastNumber_ = first - 1;
    }

    void ParseText(const std::vector<std::string_view>& fields, int line) {
        const char* malformed = "Textnummer, Tabulator und Kategorie erwartet.";
        if (fields.size() < 2)
            Fail(line, malformed);
        const int number = ParseNumber(fields[0], line, malformed);
        if (source_.Ranges.empty())
            Fail(line, "Text vor dem ersten Bereich.");
        // numbers_ spans all ranges, and a repeated number is reported as a duplicate before the
        // order check.
        if (!numbers_.insert(number).second)
            Fail(line, "Textnummer " + std::to_string(number) + " ist doppelt vergeben.");
        // Together with ParseRange this keeps numbers strictly ascending across the source, so
        // every text lies between its range's First and End.
        if (number <= lastNumber_)
            Fail(line, "Textnummer " + std::to_string(number) +
                           " liegt vor der vorigen Textnummer des Bereichs.");
        // Fewer texts than languages are allowed; the columns left out are simply absent from
        // Texts.
        if (fields.size() - 2 > source_.Languages.size())
            Fail(line, "Mehr Texte als Sprachen.");
        if (!framework::HasWin1252Form(fields[1]))
            Fail(line, "Die Kategorie enthält Zeichen ohne Windows-1252-Form.");
        tTextSourceItem item;
        item.Number = number;
        item.Category = framework::Win1252(fields[1]);
        item.Line = line;
        for (size_t column = 0; column + 2 < fields.size(); ++column) {
            const std::string text = Unescape(fields[column + 2], line);
            // Example: with languages 049 and 007, column 0 uses code page 1252 and column 1 uses
            // 1251.
            const std::uint16_t codePage = GetLanguageCodePage(source_.Languages[column]);
            if (!HasCodePageForm(text, codePage))
                Fail(line, "Der Text enthält Zeichen ohne Windows-" + std::to_string(codePage) +
                               "-Form.");
            item.Texts.push_back(Utf8ToCodePage(text, codePage));
        }
        source_.Ranges.back().Items.push_back(std::move(item));
        lastNumber_ = number;
    }

    tTextSource source_;
    bool languagesGiven_ = false;
    int lastNumber_ = 0;
    std::set<int> numbers_;
    std::set<std::string> rangeNames_;
};

} // namespace

std::vector<const tTextSourceItem*> tTextSourceRange::ItemsByNumber() const {
    // One slot per number from First to End - 1, null where no text exists: First 6, End 10 and
    // texts 6 and 8 give item, null, item, null.
    std::vector<const tTextSourceItem*> byNumber(static_cast<size_t>(End - First), nullptr);
    for (const tTextSourceItem& item : Items)
        byNumber[static_cast<size_t>(item.Number - First)] = &item;
    return byNumber;
}

int tTextSource::HighestNumber() const {
    // Since numbers ascend, the last item of the last range with texts holds the highest number;
    // the result is 0 when no range has any texts.
    for (auto range = Ranges.rbegin(); range != Ranges.rend(); ++range)
        if (!range->Items.empty())
            return range->Items.back().Number;
    return 0;
}

int tTextSource::ColumnOf(Language language) const {
    for (size_t column = 0; column < Languages.size(); ++column)
        if (Languages[column] == language)
            return static_cast<int>(column);
    return -1;
}

tTextSource ParseTextSource(std::string_view utf8) {
    return Parser().Parse(utf8);
}

// Reverses Unescape for backslash, tab, CR and LF, so the result fits in one field of one line;
// every other character passes unchanged.
std::string EscapeSourceText(std::string_view utf8) {
    std::string out;
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace localization

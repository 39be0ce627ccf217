/*
 * Merges texts saved by the language editor back into the UTF-8 text source, rewriting only the
 * lines whose texts differ. Merge parses the source and also keeps its raw lines. MergeRange walks
 * each range by number, and MergeItem compares each language column three ways and records either
 * a replacement for an existing line or an addition after an anchor line. Joined then rebuilds the
 * text from the raw lines with those edits applied.
 */
#include "localization/text_source_export.h"

#include <map>
#include <optional>

#include "framework/win1252.h"
#include "localization/code_page_text.h"
#include "localization/language_text_source.h"

namespace localization {
namespace {

// The texts of an item per language column of the source; none where it has no text.
using Entries = std::vector<std::optional<std::string>>;

Entries EntriesOfLine(const tTextSource& source, const tTextSourceItem* line) {
    Entries entries(source.Languages.size());
    // A null line leaves every column empty, and so do columns beyond the line's texts.
    for (size_t column = 0; line && column < line->Texts.size(); ++column)
        entries[column] = line->Texts[column];
    return entries;
}

Entries EntriesOfItem(const tTextSource& source, const tRangeItem* item) {
    Entries entries(source.Languages.size());
    for (size_t column = 0; item && column < entries.size(); ++column)
        if (item->IndexOfLanguage(source.Languages[column]) >= 0)
            entries[column] = item->GetText(source.Languages[column]);
    return entries;
}

// The line of a text number. A column without a text before one with a text
// cannot be left out: it gets what compiling gives it, the German text.
std::string RenderLine(const tTextSource& source, int number, const std::string& category,
                       const Entries& entries) {
    size_t count = entries.size();
    // Trailing empty columns are dropped so the line ends at its last text; empty columns before
    // that are filled with the German text.
    while (count > 0 && !entries[count - 1])
        --count;
    const int german = source.ColumnOf(0);
    // Without a German column or a German text, such gaps are written as empty fields.
    const std::string germanText = german >= 0 && entries[german] ? *entries[german] : "";
    std::string line = std::to_string(number) + "\t" + framework::Utf8(category);
    for (size_t column = 0; column < count; ++column) {
        const std::string& text = entries[column] ? *entries[column] : germanText;
        // The stored text is in the language's code page; it is converted to UTF-8 and escaped for
        // the tab-separated source.
        line += "\t" + EscapeSourceText(
                           CodePageToUtf8(text, GetLanguageCodePage(source.Languages[column])));
    }
    return line;
}

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    for (;;) {
        // Splitting only on \n leaves any \r at the end of its line, which MergeItem keeps when it
        // rewrites that line. A trailing newline yields a final empty line, so Joined restores it.
        const size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return lines;
        text.remove_prefix(end + 1);
    }
}

class Merge {
public:
    explicit Merge(std::string_view sourceUtf8)
        : source_(ParseTextSource(sourceUtf8)), lines_(Lines(sourceUtf8)) {}

    tMergedSource Run(const std::vector<tSavedRange>& perRange) {
        for (size_t i = 0; i < source_.Ranges.size() && i < perRange.size(); ++i)
            if (perRange[i].Saved)
                MergeRange(source_.Ranges[i], perRange[i]);
        return {Joined(), changed_};
    }

private:
    void MergeRange(const tTextSourceRange& range, const tSavedRange& saved) {
        // New lines for numbers without a line go after the range's own line or after the last
        // existing line before them, so they appear in number order.
        int anchor = range.Line;
        const std::vector<const tTextSourceItem*> lines = range.ItemsByNumber();
        for (int index = 0; index < static_cast<int>(lines.size()); ++index) {
            const tTextSourceItem* sourceLine = lines[index];
            // Saved items beyond the range's numbers are ignored, and numbers beyond the saved
            // count keep their source text.
            if (index < saved.Saved->Count())
                MergeItem(range.First + index, sourceLine, anchor, saved.Saved->GetRangeItem(index),
                          saved.Built && index < saved.Built->Count()
                              ? saved.Built->GetRangeItem(index)
                              : nullptr,
                          saved.Built != nullptr);
            if (sourceLine)
                anchor = sourceLine->Line;
        }
    }

    void MergeItem(int number, const tTextSourceItem* sourceLine, int anchor,
                   const tRangeItem* savedItem, const tRangeItem* builtItem, bool builtKnown) {
        const Entries ours = EntriesOfLine(source_, sourceLine);
        const Entries theirs = EntriesOfItem(source_, savedItem);
        // When no build is known, the source itself serves as the base, so any saved text that
        // differs from the source wins.
        const Entries base = builtKnown ? EntriesOfItem(source_, builtItem) : ours;
        Entries merged = ours;
        for (size_t column = 0; column < merged.size(); ++column)
            if (theirs[column] != base[column])
                merged[column] = theirs[column];
        // Nothing is recorded when the outcome equals the source line, so unchanged lines keep
        // their exact bytes.
        if (merged == ours)
            return;
        const std::string category =
            sourceLine ? sourceLine->Category : (savedItem ? savedItem->Category : "");
        const std::string text = RenderLine(source_, number, category, merged);
        if (sourceLine)
            replaced_[sourceLine->Line] =
                lines_[sourceLine->Line].ends_with('\r') ? text + '\r' : text;
        else
            added_[anchor].push_back(text);
        ++changed_;
    }

    std::string Joined() const {
        std::string out;
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (i > 0)
                out += '\n';
            const auto replacement = replaced_.find(static_cast<int>(i));
            out += replacement != replaced_.end() ? replacement->second : lines_[i];
            // Added lines follow their anchor line, after any replacement of that line.
            if (const auto added = added_.find(static_cast<int>(i)); added != added_.end())
                for (const std::string& line : added->second)
                    out += "\n" + line;
        }
        return out;
    }

    tTextSource source_;
    std::vector<std::string> lines_;
    std::map<int, std::string> replaced_;
    std::map<int, std::vector<std::string>> added_;
    int changed_ = 0;
};

} // namespace

tMergedSource MergeSavedTexts(std::string_view sourceUtf8,
                              const std::vector<tSavedRange>& perRange) {
    return Merge(sourceUtf8).Run(perRange);
}

} // namespace localization

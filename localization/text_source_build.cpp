/*
 * Turns a parsed text source into the program's files: the project listing the languages and
 * ranges, one range-items file per range, and one language file per language. Range items and
 * language files both walk each range's ItemsByNumber, so the k-th entry across all ranges stays
 * text number k, and gaps in the numbering get empty entries. GenerateProgramFiles serializes each
 * object and pairs it with its path.
 */
#include "localization/text_source_build.h"

#include "localization/collection_items.h"
#include "localization/language_editor_search_path.h"

namespace localization {
namespace {

// Room for the few languages of an item, as the editor makes it.
constexpr int kLanguageItemsLimit = 10;

// A null line, a gap in the numbering, still yields an item with an empty language collection, so
// positions stay aligned with numbers.
std::unique_ptr<tRangeItem> MakeRangeItem(const tTextSource& source, const tTextSourceItem* line) {
    auto item = std::make_unique<tRangeItem>();
    item->LanguageItems =
        std::make_unique<framework::tCollection>(kLanguageItemsLimit, kLanguageItemsLimit);
    if (!line)
        return item;
    item->Category = line->Category;
    // Texts[column] pairs with Languages[column]; a line with fewer texts than languages gets
    // items only for its leading columns.
    for (size_t column = 0; column < line->Texts.size(); ++column)
        Append(*item->LanguageItems,
               std::make_unique<tLanguageItem>(source.Languages[column], line->Texts[column]));
    return item;
}

// The text of the language in a line: its own, else the German one, else none.
std::string TextOf(const tTextSource& source, const tTextSourceItem* line, Language language) {
    if (!line)
        return {};
    // A column counts only if the line actually reaches it; the -1 that ColumnOf returns for a
    // missing language fails the first test.
    const auto textOfColumn = [&](int column) {
        return column >= 0 && static_cast<size_t>(column) < line->Texts.size();
    };
    if (const int column = source.ColumnOf(language); textOfColumn(column))
        return line->Texts[column];
    // ColumnOf(0) serves as the German column, the fallback the source format names.
    if (const int german = source.ColumnOf(0); textOfColumn(german))
        return line->Texts[german];
    return {};
}

} // namespace

std::unique_ptr<tRangeItems> MakeRangeItems(const tTextSource& source,
                                            const tTextSourceRange& range) {
    auto items = std::make_unique<tRangeItems>();
    // Example: a range with First 1 and End 101 holds 100 items, one per number.
    const int count = range.End - range.First;
    items->Items = std::make_unique<framework::tCollection>(count, kLanguageItemsLimit);
    for (const tTextSourceItem* line : range.ItemsByNumber())
        Append(*items->Items, MakeRangeItem(source, line));
    return items;
}

std::unique_ptr<tLanguageProject> MakeLanguageProject(const tTextSource& source,
                                                      const std::string& applicationName) {
    auto project = std::make_unique<tLanguageProject>();
    project->Languages = std::make_unique<framework::tCollection>(
        static_cast<int>(source.Languages.size()), kLanguageItemsLimit);
    for (const Language language : source.Languages) {
        auto entry = std::make_unique<tLanguage>();
        entry->Language = language;
        // This name must match the path under which GenerateProgramFiles writes each language
        // file.
        entry->FileName = applicationName + "." + GetLanguageCode(language);
        Append(*project->Languages, std::move(entry));
    }
    project->Ranges = std::make_unique<framework::tCollection>(
        static_cast<int>(source.Ranges.size()), kLanguageItemsLimit);
    for (const tTextSourceRange& range : source.Ranges) {
        auto entry = std::make_unique<tRange>();
        entry->Name = range.Name;
        entry->Folder = kLanguageEditorFolder;
        Append(*project->Ranges, std::move(entry));
    }
    return project;
}

std::unique_ptr<tLanguageFile> MakeLanguageFile(const tTextSource& source, Language language) {
    auto file = std::make_unique<tLanguageFile>();
    for (const tTextSourceRange& range : source.Ranges)
        for (const tTextSourceItem* line : range.ItemsByNumber())
            file->Add(TextOf(source, line, language));
    return file;
}

std::vector<tGeneratedFile> GenerateProgramFiles(const tTextSource& source,
                                                 const std::string& applicationName) {
    std::vector<tGeneratedFile> files;
    // The project comes first, then one range file per range in the editor folder, named after the
    // range, then one file per language.
    files.push_back({kLanguageProjectFileName,
                     LanguageProjectFileBytes(*MakeLanguageProject(source, applicationName))});
    for (const tTextSourceRange& range : source.Ranges)
        files.push_back({std::string(kLanguageEditorFolder) + "/" + range.Name + ".dri",
                         RangeItemsFileBytes(*MakeRangeItems(source, range))});
    for (const Language language : source.Languages)
        files.push_back({applicationName + "." + GetLanguageCode(language),
                         LanguageFileBytes(*MakeLanguageFile(source, language))});
    return files;
}

} // namespace localization

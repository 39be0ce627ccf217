#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/tvobject_collection.h"
#include "framework/tvobject_streamable.h"
#include "localization/language_table.h"
#include "localization/vek_language_file.h"

namespace framework {
class ModuleRegistry;
}

namespace localization {

// One text of a range item in one language.
class tLanguageItem : public framework::tStreamable {
public:
    static constexpr std::uint16_t kClassID = 51500;

    tLanguageItem() = default;
    tLanguageItem(localization::Language language, std::string text)
        : Language(language), Text(std::move(text)) {}

    std::uint16_t ClassID() const override { return kClassID; }
    void Store(framework::tTVStream& stream) const override;
    void Load(framework::tTVStream& stream) override;

    // Stores a different text and marks the item modified; an equal text changes nothing.
    void SetText(const std::string& text);

    localization::Language Language = 0;
    std::string Text;
};

// One text number's worth of texts: a category and one text per language.
class tRangeItem : public framework::tStreamable {
public:
    static constexpr std::uint16_t kClassID = 51501;

    std::uint16_t ClassID() const override { return kClassID; }
    void Store(framework::tTVStream& stream) const override;
    void Load(framework::tTVStream& stream) override;
    bool IsModified() const override;
    void ClearModified() override;

    tLanguageItem* GetLanguageItem(int index) const;
    // Position of the first entry of the language, -1 when there is none.
    int IndexOfLanguage(Language language) const;
    std::string GetText(Language language) const;
    // Changes the language's entry, or appends one (also for an empty text).
    void SetText(Language language, const std::string& text);
    // True when one of the categories equals Category without regard to case.
    bool MatchesCategory(const std::vector<std::string>& categories) const;

    std::string Name;
    std::string Category;
    std::unique_ptr<framework::tCollection> LanguageItems;
};

// The content of one range items file.
class tRangeItems : public framework::tStreamable {
public:
    static constexpr std::uint16_t kClassID = 51502;

    std::uint16_t ClassID() const override { return kClassID; }
    void Store(framework::tTVStream& stream) const override;
    void Load(framework::tTVStream& stream) override;
    bool IsModified() const override;
    void ClearModified() override;

    int Count() const;
    tRangeItem* GetRangeItem(int index) const;
    bool AnyMatchesCategory(const std::vector<std::string>& categories) const;

    std::unique_ptr<framework::tCollection> Items;
};

// One range of the project: a named group of texts in a file of its own.
class tRange : public framework::tStreamable {
public:
    static constexpr std::uint16_t kClassID = 51503;

    std::uint16_t ClassID() const override { return kClassID; }
    void Store(framework::tTVStream& stream) const override;
    void Load(framework::tTVStream& stream) override;

    // Folder, a backslash unless it ends with one, Name and ".dri".
    std::string GetFileName() const;

    std::string Name;
    std::string Folder;
    std::string Further1; // stored, not used
    std::string Further2; // stored, not used
};

// One language of the project with the name of its language file.
class tLanguage : public framework::tStreamable {
public:
    static constexpr std::uint16_t kClassID = 51504;

    std::uint16_t ClassID() const override { return kClassID; }
    void Store(framework::tTVStream& stream) const override;
    void Load(framework::tTVStream& stream) override;

    std::string GetName() const;

    localization::Language Language = 0;
    std::string FileName;
};

class tLanguageProject : public framework::tStreamable {
public:
    static constexpr std::uint16_t kClassID = 51505;

    std::uint16_t ClassID() const override { return kClassID; }
    void Store(framework::tTVStream& stream) const override;
    void Load(framework::tTVStream& stream) override;
    bool IsModified() const override;
    void ClearModified() override;

    tLanguage* GetLanguage(int index) const;
    int RangeCount() const;
    tRange* GetRange(int index) const;
    int IndexOfLanguage(Language language) const;
    LanguageSet GetLanguages() const;

    std::uint8_t Version2Byte = 0; // carried by version 2 files, not used
    std::unique_ptr<framework::tCollection> Languages;
    std::unique_ptr<framework::tCollection> Ranges;
};

// The project file (header "KELVOR Language Project"). Raises with the
// message of the failure.
std::unique_ptr<tLanguageProject> LoadLanguageProject(const std::string& fileName);
std::unique_ptr<tLanguageProject> LoadLanguageProjectFromBytes(std::string_view fileBytes);

// A range items file (header "KELVOR Range Items", plain or framed); none when
// the file does not exist. Raises with the message of the failure.
std::unique_ptr<tRangeItems> LoadRangeItems(const std::string& fileName);
// The same for the bytes of a file; fileName is used in messages only.
std::unique_ptr<tRangeItems> LoadRangeItemsFromBytes(std::string_view fileBytes,
                                                     const std::string& fileName);
// Writes a range items file in the plain form; the old file stays untouched
// unless the new one is complete.
void SaveRangeProject(const std::string& fileName, const tRangeItems* rangeItems);
// The plain form SaveRangeProject writes, as bytes.
std::string RangeItemsFileBytes(const tRangeItems& rangeItems);
// A project file as the language project's tools write it (the programs only read it).
std::string LanguageProjectFileBytes(const tLanguageProject& project);

// Appends one text per range item: its text of the language, or its German
// text when it has no entry for the language.
void FillLanguageFile(tLanguageFile* languageFile, const tRangeItems* rangeItems,
                      Language language);

// The language-project module: registers the stream classes of projects and
// range items at its start.
void RegisterLanguageProjectModule(framework::ModuleRegistry& registry);

} // namespace localization

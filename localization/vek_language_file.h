#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "framework/tvobject_collection.h"
#include "framework/tvobject_streamable.h"

namespace localization {

// One text of a language file, in its language's Windows code page.
class tLanguageFileItem : public framework::tStreamable {
public:
    static constexpr std::uint16_t kClassID = 51506;

    tLanguageFileItem() = default;
    explicit tLanguageFileItem(std::string text) : Text(std::move(text)) {}

    std::uint16_t ClassID() const override { return kClassID; }
    void Store(framework::tTVStream& stream) const override;
    void Load(framework::tTVStream& stream) override;

    std::string Text;
};

// The texts of one language; text number n is item n - 1.
class tLanguageFile : public framework::tStreamable {
public:
    static constexpr std::uint16_t kClassID = 51508;

    tLanguageFile();

    std::uint16_t ClassID() const override { return kClassID; }
    void Store(framework::tTVStream& stream) const override;
    void Load(framework::tTVStream& stream) override;

    std::int16_t Count() const;
    // Appends Text; its number is the new Count.
    void Add(const std::string& text);
    // Text number, or "" for 0, a number above Count or an item that is missing.
    std::string GetText(std::uint16_t number) const;

    // Empty when a stored file had no items.
    std::unique_ptr<framework::tCollection> Items;
};

// Reads a language file (plain or framed); raises framework::Exception with
// the message for the failure.
std::unique_ptr<tLanguageFile> LoadLanguageFile(const std::string& fileName);
// The same for the bytes of a file.
std::unique_ptr<tLanguageFile> LoadLanguageFileFromBytes(std::string_view fileBytes);
// Writes the plain form; the old file stays untouched unless the new one is complete.
void SaveLanguageFile(const std::string& fileName, const tLanguageFile* languageFile);
// The plain form SaveLanguageFile writes, as bytes.
std::string LanguageFileBytes(const tLanguageFile& languageFile);

} // namespace localization

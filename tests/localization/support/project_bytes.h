#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Stored forms of language projects and range items, written out by hand so
// that tests check the formats, not the writer.
namespace testsupport {

std::string U16(std::uint16_t value);
std::string LongStr(const std::string& text);
// A tCollection (ID 50) holding the given stored objects; limit and delta as given.
std::string Collection(const std::vector<std::string>& items, std::int16_t limit = 10,
                       std::int16_t delta = 5);

std::string LanguageItem(std::uint8_t language, const std::string& text);
std::string RangeItem(const std::string& name, const std::string& category,
                      const std::vector<std::string>& languageItems);
std::string Range(const std::string& name, const std::string& folder);
std::string Language(std::uint8_t language, const std::string& fileName);

std::string RangeItemsFile(const std::vector<std::string>& rangeItems);
std::string ProjectFile(std::uint8_t version, const std::vector<std::string>& languages,
                        const std::vector<std::string>& ranges);

} // namespace testsupport

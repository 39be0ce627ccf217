/*
 * Builds stored objects by hand. A 16-bit number is written low byte first. A string is its 32-bit
 * length as two such halves, low half first, followed by the bytes. An object is its 16-bit ID,
 * one further byte, and its fields. A collection is ID 50 with its count, limit and delta,
 * followed by its items. The builders nest: language items inside range items, and languages and
 * ranges inside a project file.
 */
#include "tests/localization/support/project_bytes.h"

namespace testsupport {

std::string U16(std::uint16_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string LongStr(const std::string& text) {
    const auto n = static_cast<std::uint32_t>(text.size());
    // For example, a length of 70000 (0x11170) becomes U16(0x1170) followed by U16(0x0001).
    return U16(static_cast<std::uint16_t>(n & 0xFFFF)) + U16(static_cast<std::uint16_t>(n >> 16)) +
           text;
}

std::string Collection(const std::vector<std::string>& items, std::int16_t limit,
                       std::int16_t delta) {
    // The count is cut to 16 bits, and the limit and delta are written as given without being
    // checked against it.
    std::string bytes = U16(50) + U16(static_cast<std::uint16_t>(items.size())) +
                        U16(static_cast<std::uint16_t>(limit)) +
                        U16(static_cast<std::uint16_t>(delta));
    for (const std::string& item : items)
        bytes += item;
    return bytes;
}

std::string LanguageItem(std::uint8_t language, const std::string& text) {
    // The byte after the ID is 1 here; ProjectFile puts its version in the same position.
    return U16(51500) + '\x01' + static_cast<char>(language) + LongStr(text);
}

std::string RangeItem(const std::string& name, const std::string& category,
                      const std::vector<std::string>& languageItems) {
    return U16(51501) + '\x01' + LongStr(name) + LongStr(category) + Collection(languageItems);
}

std::string Range(const std::string& name, const std::string& folder) {
    return U16(51503) + '\x01' + LongStr(name) + LongStr(folder) + LongStr("") + LongStr("");
}

std::string Language(std::uint8_t language, const std::string& fileName) {
    return U16(51504) + '\x01' + static_cast<char>(language) + LongStr(fileName);
}

std::string RangeItemsFile(const std::vector<std::string>& rangeItems) {
    return LongStr("KELVOR Range Items") + U16(51502) + '\x01' + Collection(rangeItems);
}

std::string ProjectFile(std::uint8_t version, const std::vector<std::string>& languages,
                        const std::vector<std::string>& ranges) {
    std::string bytes = LongStr("KELVOR Language Project") + U16(51505) +
                        static_cast<char>(version) + Collection(languages) + Collection(ranges);
    // Version 2 and later add one byte after the two collections, and this builder writes 7 there.
    if (version >= 2)
        bytes += '\x07';
    return bytes;
}

} // namespace testsupport

/*
 * Parses the first line of INSTALL.MEN. FirstInstallMenLine cuts the raw file bytes to that line,
 * and ParseInstallMenLine splits the line into fixed columns, trims each one and derives the
 * target devices from whatever follows column 80.
 */
#include "install/install_men.h"

#include <algorithm>

namespace install {
namespace {

constexpr char kMiddleDot = '\xB7';

bool IsTrimmed(char c) {
    return c == ' ' || c == kMiddleDot;
}

// Columns count from 1; a field the line does not reach is empty, one it
// reaches in part takes what is there.
std::string_view Columns(std::string_view line, size_t first, size_t width) {
    if (line.size() < first)
        return {};
    // substr clamps the width, so a 70-character line gives the main file name only columns 69 and
    // 70.
    return line.substr(first - 1, width);
}

std::string AsciiUpper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    return text;
}

} // namespace

std::string FirstInstallMenLine(std::string_view fileBytes) {
    // When neither CR nor Ctrl-Z occurs, end is npos and the whole input is kept.
    const size_t end = fileBytes.find_first_of("\r\x1A");
    std::string_view line = fileBytes.substr(0, end);
    return std::string(line.substr(0, kMaxInstallMenLine));
}

std::string TrimField(std::string_view field) {
    while (!field.empty() && IsTrimmed(field.front()))
        field.remove_prefix(1);
    while (!field.empty() && IsTrimmed(field.back()))
        field.remove_suffix(1);
    return std::string(field);
}

InstallMenLine ParseInstallMenLine(std::string_view line) {
    InstallMenLine result;
    result.info.description = TrimField(Columns(line, 1, 60));
    result.info.directory = TrimField(Columns(line, 61, 8));
    result.info.mainFileName = TrimField(Columns(line, 69, 12));

    // A line of 80 characters or fewer names no device type and counts as the old target only.
    if (line.size() <= 80) {
        result.targetOld = true;
        return result;
    }
    // Everything from column 81 on. "omnivex" in any case sets both flags, and an unknown word
    // sets neither.
    const std::string deviceType = AsciiUpper(TrimField(line.substr(80)));
    result.targetOld = deviceType == "PERIBLOCK" || deviceType == "OMNIVEX";
    result.targetNew = deviceType == "VESTRANO" || deviceType == "OMNIVEX";
    return result;
}

} // namespace install

/*
 * Implements the settings file as an in-memory list of its lines, each keeping its original text
 * and parsed as a section header, a key line or other text. The constructor reads and splits the
 * file once. Reads search these lines; writes edit them and set modified_. UpdateFile joins the
 * lines' texts and replaces the file atomically. A file that exists but could not be read records
 * readError_, which CheckRead raises and which stops UpdateFile from writing. The typed readers
 * and writers of CustomIniFile convert text and go only through the virtual ReadString and
 * WriteString.
 */
#include "framework/ini_file.h"

#include "framework/file_io.h"
#include "framework/in_out_error.h"
#include "framework/vek_nuti.h"
#include "framework/win1252.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_set>

namespace framework {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Strips only spaces and tabs from both ends; other whitespace stays part of the text.
std::string Trim(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// A line break inside a name or value would split its line in two.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

// Splits at CR LF, LF or a lone CR.
std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        lines.push_back(bytes.substr(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Only text after the last break adds a line, so a trailing break adds no empty line:
    // "a\r\nb\r\n" gives "a" and "b", "a\n\nb" keeps its empty middle line, and empty input gives
    // no lines.
    if (start < bytes.size())
        lines.push_back(bytes.substr(start));
    return lines;
}

// Accepts an optional sign, then "$", "0x" or "0X" for hexadecimal, then digits only; blanks,
// trailing text or a second sign give no value.
std::optional<int> ParseInteger(const std::string& text) {
    size_t pos = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        pos = 1;
    int base = 10;
    if (text.compare(pos, 1, "$") == 0) {
        base = 16;
        pos += 1;
    } else if (text.compare(pos, 2, "0x") == 0 || text.compare(pos, 2, "0X") == 0) {
        base = 16;
        pos += 2;
    }
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    // A sign after the prefix, as in "$-1" or "--5", is rejected here.
    if (first == last || *first == '-' || *first == '+')
        return std::nullopt;
    uint64_t magnitude = 0;
    auto [ptr, ec] = std::from_chars(first, last, magnitude, base);
    if (ec != std::errc() || ptr != last)
        return std::nullopt;
    // Hexadecimal covers the 32 bits as written ($FFFFFFFF is -1); decimal must fit.
    if (base == 16) {
        if (magnitude > UINT32_MAX)
            return std::nullopt;
        // Negation wraps in unsigned arithmetic before keeping the low 32 bits: "-$1" gives the
        // bits of $FFFFFFFF and so -1.
        const auto bits = static_cast<uint32_t>(negative ? 0u - magnitude : magnitude);
        return static_cast<int32_t>(bits);
    }
    // A negative decimal may be one larger: "-2147483648" reads, "2147483648" gives no value.
    if (magnitude > (negative ? uint64_t{INT32_MAX} + 1 : uint64_t{INT32_MAX}))
        return std::nullopt;
    return static_cast<int>(negative ? -static_cast<int64_t>(magnitude)
                                     : static_cast<int64_t>(magnitude));
}

} // namespace

int CustomIniFile::ReadInteger(const std::string& section, const std::string& key,
                               int defaultValue) const {
    // A missing key reads as "", which does not parse, so it also gives the default.
    return ParseInteger(ReadString(section, key, "")).value_or(defaultValue);
}

void CustomIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

bool CustomIniFile::ReadBool(const std::string& section, const std::string& key,
                             bool defaultValue) const {
    // The default passes through as 1 or 0, so an unparsable text still yields it, while "2" or
    // "-1" read as true.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void CustomIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

DateTime CustomIniFile::ReadDate(const std::string& section, const std::string& key,
                                 const DateTime& defaultValue) const {
    return ParseDate(ReadString(section, key, "")).value_or(defaultValue);
}

DateTime CustomIniFile::ReadDateTime(const std::string& section, const std::string& key,
                                     const DateTime& defaultValue) const {
    return ParseDateTime(ReadString(section, key, "")).value_or(defaultValue);
}

DateTime CustomIniFile::ReadTime(const std::string& section, const std::string& key,
                                 const DateTime& defaultValue) const {
    return ParseTime(ReadString(section, key, "")).value_or(defaultValue);
}

double CustomIniFile::ReadFloat(const std::string& section, const std::string& key,
                                double defaultValue) const {
    // Either separator reads, so a file written under another locale stays readable.
    std::string text = ReadString(section, key, "");
    for (char& c : text)
        if (c == ',' || c == DecimalSeparator())
            c = '.';
    // from_chars takes no leading plus, so it is skipped by hand; an empty text or a lone "+"
    // gives the default.
    size_t start = !text.empty() && text[0] == '+' ? 1 : 0;
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    // Trailing text fails here, as does "1.234,5", which becomes "1.234.5"; "inf" and "nan", which
    // from_chars accepts, are rejected by the finiteness check.
    if (text.size() == start || ec != std::errc() || ptr != text.data() + text.size() ||
        !std::isfinite(value))
        return defaultValue;
    return value;
}

void CustomIniFile::WriteDate(const std::string& section, const std::string& key,
                              const DateTime& value) {
    WriteString(section, key, DateText(value));
}

void CustomIniFile::WriteDateTime(const std::string& section, const std::string& key,
                                  const DateTime& value) {
    WriteString(section, key, DateTimeText(value));
}

void CustomIniFile::WriteTime(const std::string& section, const std::string& key,
                              const DateTime& value) {
    WriteString(section, key, TimeText(value));
}

void CustomIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
    char text[64];
    // %.15G keeps up to 15 significant digits and drops trailing zeros, switching to exponent form
    // for large magnitudes: 0.1 writes as "0.1", 1e20 as "1E+20".
    std::snprintf(text, sizeof text, "%.15G", value);
    std::string result = text;
    // Only the decimal point is localized; ReadFloat maps it back to ".".
    for (char& c : result)
        if (c == '.')
            c = DecimalSeparator();
    WriteString(section, key, result);
}

IniFile::IniFile(std::filesystem::path fileName) : CustomIniFile(std::move(fileName)) {
    std::string bytes;
    const int error = ReadFileBytes(FileName(), bytes, kMaxSettingsFileSize);
    // A missing file counts as an empty settings file, not as a read error; any other failure is
    // kept and later blocks UpdateFile.
    if (error != 0 && error != ENOENT)
        readError_ = error;
    for (std::string& text : SplitLines(bytes))
        lines_.push_back(ParseLine(std::move(text)));
}

IniFile::~IniFile() {
    // A destructor must not let the exception escape, since that would terminate the program.
    try {
        UpdateFile();
    } catch (...) {
        // Reported only through an explicit UpdateFile.
    }
}

// A header needs a closing bracket, and text after it is ignored. A key line needs text before its
// first "=", so "=x" and lines starting with ";" or "#" stay Other. The untrimmed text is kept so
// that the line writes back unchanged.
IniFile::Line IniFile::ParseLine(std::string text) {
    Line line;
    const std::string content = Trim(text);
    if (!content.empty() && content[0] == '[') {
        const size_t close = content.find(']');
        if (close != std::string::npos) {
            line.kind = LineKind::Section;
            line.name = Trim(content.substr(1, close - 1));
        }
    } else if (!content.empty() && content[0] != ';' && content[0] != '#') {
        const size_t equals = content.find('=');
        if (equals != std::string::npos && equals > 0) {
            line.kind = LineKind::Key;
            line.name = Trim(content.substr(0, equals));
            line.value = Trim(content.substr(equals + 1));
        }
    }
    line.text = std::move(text);
    return line;
}

// A section name may have several headers; each header that matches without regard to case counts,
// in file order.
std::vector<size_t> IniFile::SectionStarts(const std::string& section) const {
    std::vector<size_t> starts;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == LineKind::Section && SameTextIgnoringCase(lines_[i].name, section))
            starts.push_back(i);
    return starts;
}

// Lines up to the next header of any name, or up to the end, belong to the section, including
// comments that lead into the next section.
size_t IniFile::SectionEnd(size_t start) const {
    size_t end = start + 1;
    while (end < lines_.size() && lines_[end].kind != LineKind::Section)
        ++end;
    return end;
}

size_t IniFile::FindKey(const std::string& section, const std::string& key) const {
    // The first matching key wins, searching the section's occurrences in file order; later
    // duplicates are never read.
    for (size_t start : SectionStarts(section))
        for (size_t i = start + 1, end = SectionEnd(start); i < end; ++i)
            if (lines_[i].kind == LineKind::Key && SameTextIgnoringCase(lines_[i].name, key))
                return i;
    return lines_.size();
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
    const size_t at = FindKey(section, key);
    if (at == lines_.size())
        return defaultValue;
    // Values are cut to kMaxValueLength bytes only on reading; the line in memory keeps the full
    // value.
    return lines_[at].value.substr(0, kMaxValueLength);
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
    Line line;
    line.kind = LineKind::Key;
    // Line breaks become spaces so that the written entry stays on one line.
    line.name = Trim(OneLine(key));
    line.value = Trim(OneLine(value));
    // Set even when the new value equals the old one, so the file is rewritten anyway.
    modified_ = true;

    const size_t at = FindKey(section, key);
    if (at != lines_.size()) {
        // An existing key keeps the spelling of its name in the file, and only its first
        // occurrence changes; its original blanks around "=" are lost.
        line.name = lines_[at].name;
        line.text = line.name + "=" + line.value;
        lines_[at] = std::move(line);
        return;
    }
    line.text = line.name + "=" + line.value;
    const std::vector<size_t> starts = SectionStarts(section);
    // A new section goes at the end of the file, its header followed by the key.
    if (starts.empty()) {
        Line header;
        header.kind = LineKind::Section;
        header.name = Trim(OneLine(section));
        header.text = "[" + header.name + "]";
        lines_.push_back(std::move(header));
        lines_.push_back(std::move(line));
        return;
    }
    // After the section's last key, so comments leading into the next section stay there.
    size_t insertAt = starts.front() + 1;
    // Only the first occurrence of a repeated section receives new keys. With "[A]", "x=1",
    // ";note", "[B]", the key goes at index 2, before ";note"; a section holding only comments
    // gets it directly below its header.
    for (size_t i = insertAt, end = SectionEnd(starts.front()); i < end; ++i)
        if (lines_[i].kind == LineKind::Key)
            insertAt = i + 1;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(line));
}

std::vector<size_t> IniFile::KeyLines(const std::string& section) const {
    std::vector<size_t> keyLines;
    std::unordered_set<std::string> seen;
    for (size_t start : SectionStarts(section))
        for (size_t i = start + 1, end = SectionEnd(start); i < end; ++i)
            if (lines_[i].kind == LineKind::Key && seen.insert(UpperWin1252(lines_[i].name)).second)
                keyLines.push_back(i);
    return keyLines;
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) const {
    std::vector<std::string> keys;
    for (size_t i : KeyLines(section))
        keys.push_back(lines_[i].name);
    return keys;
}

std::vector<std::string> IniFile::ReadSectionValues(const std::string& section) const {
    std::vector<std::string> values;
    for (size_t i : KeyLines(section))
        values.push_back(lines_[i].name + "=" + lines_[i].value.substr(0, kMaxValueLength));
    return values;
}

std::vector<std::string> IniFile::ReadSections() const {
    std::vector<std::string> sections;
    std::unordered_set<std::string> seen;
    for (const Line& line : lines_)
        if (line.kind == LineKind::Section && seen.insert(UpperWin1252(line.name)).second)
            sections.push_back(line.name);
    return sections;
}

void IniFile::EraseSection(const std::string& section) {
    const std::vector<size_t> starts = SectionStarts(section);
    // Erasing from the last occurrence backward keeps the earlier start indices valid; each erase
    // takes the header and every line up to the next header.
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*it),
                     lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(*it)));
        modified_ = true;
    }
}

void IniFile::DeleteKey(const std::string& section, const std::string& key) {
    std::vector<bool> doomed(lines_.size(), false);
    // Marks every matching key in every occurrence of the section, then compacts the list in one
    // pass, so all duplicates go.
    for (size_t start : SectionStarts(section))
        for (size_t i = start + 1, end = SectionEnd(start); i < end; ++i)
            doomed[i] =
                lines_[i].kind == LineKind::Key && SameTextIgnoringCase(lines_[i].name, key);
    size_t kept = 0;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (!doomed[i] && kept++ != i)
            lines_[kept - 1] = std::move(lines_[i]);
    // Only set when a line was actually removed.
    modified_ = modified_ || kept != lines_.size();
    lines_.resize(kept);
}

void IniFile::CheckRead() const {
    if (readError_ != 0)
        throw EInOutError(NotReadMessage(FileName(), readError_, kMaxSettingsFileSize), FileName(),
                          readError_);
}

void IniFile::UpdateFile() {
    // Without changes nothing is written, so an unchanged file is never touched.
    if (!modified_)
        return;
    // What could not be read must not be overwritten with a partial picture.
    if (readError_ != 0)
        throw WriteError(FileName(), readError_);
    std::string bytes;
    // Every line gets a CR LF, the last one included, whatever break it was read with.
    for (const Line& line : lines_)
        bytes += line.text + "\r\n";
    WriteFileAtomically(FileName(), bytes);
    // If WriteFileAtomically throws, modified_ stays set, so the next UpdateFile or the destructor
    // tries again.
    modified_ = false;
}

} // namespace framework

#pragma once

#include "framework/date_time.h"

#include <filesystem>
#include <string>
#include <vector>

namespace framework {

// The abstract settings file: named sections of key=value lines. Sections and
// keys compare without regard to case; a missing one reads as the default.
// Texts are Windows-1252 bytes.
class CustomIniFile {
public:
    explicit CustomIniFile(std::filesystem::path fileName) : fileName_(std::move(fileName)) {}
    virtual ~CustomIniFile() = default;
    CustomIniFile(const CustomIniFile&) = delete;
    CustomIniFile& operator=(const CustomIniFile&) = delete;

    const std::filesystem::path& FileName() const { return fileName_; }

    virtual std::string ReadString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue) const = 0;
    virtual void WriteString(const std::string& section, const std::string& key,
                             const std::string& value) = 0;

    // Decimal, or hexadecimal after "0x", "0X" or "$"; anything else gives the default.
    virtual int ReadInteger(const std::string& section, const std::string& key,
                            int defaultValue) const;
    virtual void WriteInteger(const std::string& section, const std::string& key, int value);
    // Any number other than 0 is true.
    virtual bool ReadBool(const std::string& section, const std::string& key,
                          bool defaultValue) const;
    virtual void WriteBool(const std::string& section, const std::string& key, bool value);
    // Dates "dd.mm.yyyy", times "hh:nn:ss"; a text that is no such value gives the default.
    virtual DateTime ReadDate(const std::string& section, const std::string& key,
                              const DateTime& defaultValue) const;
    virtual DateTime ReadDateTime(const std::string& section, const std::string& key,
                                  const DateTime& defaultValue) const;
    // Written with the user's decimal separator; "," and "." both read.
    virtual double ReadFloat(const std::string& section, const std::string& key,
                             double defaultValue) const;
    virtual DateTime ReadTime(const std::string& section, const std::string& key,
                              const DateTime& defaultValue) const;
    virtual void WriteDate(const std::string& section, const std::string& key,
                           const DateTime& value);
    virtual void WriteDateTime(const std::string& section, const std::string& key,
                               const DateTime& value);
    virtual void WriteFloat(const std::string& section, const std::string& key, double value);
    virtual void WriteTime(const std::string& section, const std::string& key,
                           const DateTime& value);

    // Key names of the section.
    virtual std::vector<std::string> ReadSection(const std::string& section) const = 0;
    // Names of all sections, each once.
    virtual std::vector<std::string> ReadSections() const = 0;
    // The section's keys as "key=value".
    virtual std::vector<std::string> ReadSectionValues(const std::string& section) const = 0;
    virtual void EraseSection(const std::string& section) = 0;
    virtual void DeleteKey(const std::string& section, const std::string& key) = 0;
    // Writes buffered changes to disk; raises EInOutError naming the file on failure.
    virtual void UpdateFile() = 0;
    // Raises EInOutError naming the file when it exists but was not read (not a
    // regular file, too large, unreadable); its values then read as the defaults.
    virtual void CheckRead() const {}

private:
    std::filesystem::path fileName_;
};

// The plain ini file. Reads the file once; changes stay in memory until
// UpdateFile or destruction, which replace the file as a whole. Lines the
// reader does not understand (comments, stray text) are written back as they
// were. Destruction cannot report a failed write: call UpdateFile for that.
// A file that is not a regular file or larger than kMaxSettingsFileSize is
// not read, and never replaced.
class IniFile : public CustomIniFile {
public:
    // Values are read up to this many characters.
    static constexpr size_t kMaxValueLength = 2047;

    explicit IniFile(std::filesystem::path fileName);
    ~IniFile() override;

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const override;
    void WriteString(const std::string& section, const std::string& key,
                     const std::string& value) override;
    std::vector<std::string> ReadSection(const std::string& section) const override;
    std::vector<std::string> ReadSections() const override;
    std::vector<std::string> ReadSectionValues(const std::string& section) const override;
    void EraseSection(const std::string& section) override;
    void DeleteKey(const std::string& section, const std::string& key) override;
    void UpdateFile() override;
    void CheckRead() const override;
    // 0, or why the existing file was not read (file_io.h).
    int ReadError() const { return readError_; }

private:
    enum class LineKind { Other, Section, Key };
    struct Line {
        std::string text;
        LineKind kind = LineKind::Other;
        std::string name; // section name or key
        std::string value;
    };

    static Line ParseLine(std::string text);
    std::vector<size_t> SectionStarts(const std::string& section) const;
    size_t SectionEnd(size_t start) const;
    // The line of each key of the section, first occurrence only.
    std::vector<size_t> KeyLines(const std::string& section) const;
    // Index of the key's line, or lines_.size().
    size_t FindKey(const std::string& section, const std::string& key) const;

    std::vector<Line> lines_;
    int readError_ = 0; // the file exists but could not be read
    bool modified_ = false;
};

} // namespace framework

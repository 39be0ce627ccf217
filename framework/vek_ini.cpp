/*
 * Wraps a settings file object, held in IniFile, so that each forwarded operation first checks
 * that the object exists. When a user list is given, section names are mapped to per-user
 * sections. The object comes from the virtual CreateIniFile: the base raises there, tKelvorIniFile
 * returns a plain ini file. Each constructor that may create it calls it in its own body.
 * KonvertINIFiles copies the FORMINI_ sections of an older ini file named after the program into
 * the settings file. Values that parse as decimal numbers are written as integers.
 */
#include "framework/vek_ini.h"

#include "framework/dev_exception.h"
#include "framework/file_io.h"
#include "framework/user_list.h"
#include "framework/vek_nuti.h"
#include "framework/win1252.h"

#include <algorithm>
#include <charconv>

namespace framework {

tKelvorCustomIniFile::tKelvorCustomIniFile(const tUserList* userList,
                                           std::filesystem::path fileName)
    : tKelvorCustomIniFile(DeferCreation{}, userList, std::move(fileName)) {
    IniFile = CreateIniFile();
}

tKelvorCustomIniFile::tKelvorCustomIniFile(DeferCreation, const tUserList* userList,
                                           std::filesystem::path fileName)
    : CustomIniFile(std::move(fileName)), UserList(userList) {}

std::unique_ptr<CustomIniFile> tKelvorCustomIniFile::CreateIniFile() {
    throw Exception("Aufruf der abstrakten Methode tKelvorCustomIniFile.CreateIniFile.");
}

void tKelvorCustomIniFile::CheckIniFile() const {
    if (!IniFile)
        throw EDevException(Win1252("Ungültige Einstellungsdateiinstanz."),
                            "tKelvorCustomIniFile.CheckIniFile");
}

std::string tKelvorCustomIniFile::UserSection(const std::string& section) const {
    if (!UserList)
        return section;
    // The name is cut to 255 characters, upper-cased and stripped of blanks: user "dev user" with
    // section "Window" gives "Window_DEVUSER". So names differing only in case or blanks share one
    // section.
    std::string user = UpperShortStr(UserList->CurrentUserName().substr(0, 255));
    user.erase(std::remove(user.begin(), user.end(), ' '), user.end());
    return section + "_" + user;
}

std::string tKelvorCustomIniFile::ReadString(const std::string& section, const std::string& key,
                                             const std::string& defaultValue) const {
    CheckIniFile();
    return IniFile->ReadString(UserSection(section), key, defaultValue);
}

void tKelvorCustomIniFile::WriteString(const std::string& section, const std::string& key,
                                       const std::string& value) {
    CheckIniFile();
    IniFile->WriteString(UserSection(section), key, value);
}

std::vector<std::string> tKelvorCustomIniFile::ReadSection(const std::string& section) const {
    CheckIniFile();
    return IniFile->ReadSection(UserSection(section));
}

std::vector<std::string> tKelvorCustomIniFile::ReadSections() const {
    CheckIniFile();
    return IniFile->ReadSections();
}

std::vector<std::string> tKelvorCustomIniFile::ReadSectionValues(const std::string& section) const {
    CheckIniFile();
    return IniFile->ReadSectionValues(UserSection(section));
}

void tKelvorCustomIniFile::EraseSection(const std::string& section) {
    CheckIniFile();
    IniFile->EraseSection(UserSection(section));
}

void tKelvorCustomIniFile::DeleteKey(const std::string& section, const std::string& key) {
    CheckIniFile();
    IniFile->DeleteKey(UserSection(section), key);
}

void tKelvorCustomIniFile::UpdateFile() {
    CheckIniFile();
    IniFile->UpdateFile();
}

void tKelvorCustomIniFile::CheckRead() const {
    CheckIniFile();
    IniFile->CheckRead();
}

tKelvorIniFile::tKelvorIniFile(const tUserList* userList, std::filesystem::path fileName)
    : tKelvorCustomIniFile(DeferCreation{}, userList, std::move(fileName)) {
    // By now the object is a tKelvorIniFile, so the override runs instead of the raising base
    // version.
    IniFile = CreateIniFile();
}

std::unique_ptr<CustomIniFile> tKelvorIniFile::CreateIniFile() {
    // Uses the file name kept by the CustomIniFile base.
    return std::make_unique<framework::IniFile>(FileName());
}

namespace {

// Each line holding "FORMINI_" gives the text from there to the last character
// but one: for the line "[FORMINI_X]" the section name FORMINI_X.
std::vector<std::string> FormSections(const std::filesystem::path& file) {
    std::string bytes;
    // Reads at most kMaxSettingsFileSize bytes.
    ReadFileBytes(file, bytes, kMaxSettingsFileSize);
    std::vector<std::string> sections;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        // CRLF lines lose their '\r' first, so the dropped last character is the closing ']'.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t at = line.find("FORMINI_");
        if (at != std::string::npos)
            sections.push_back(line.substr(at, line.size() - 1 - at));
        start = end + 1;
    }
    return sections;
}

std::string ComparableName(const std::filesystem::path& file) {
    // Converted, upper-cased and trimmed, so paths differing only in case or surrounding blanks
    // count as the same file.
    return TrimBlanks(UpperShortStr(Win1252(file.string())));
}

bool IsDecimal(const std::string& text, int& value) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must parse: "12" and "-3" pass, while "12a", " 12" and "" fail, as does a
    // number out of int range, which from_chars reports as an error.
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

} // namespace

void KonvertINIFiles(const std::filesystem::path& programFile,
                     const std::filesystem::path& settingsFile) {
    // The program path with its extension replaced, e.g. ".../PROG" becomes ".../PROG.INI";
    // nothing happens when that file is missing or is the settings file itself.
    const auto oldFile = std::filesystem::path(programFile).replace_extension(".INI");
    if (!FileExistsPlain(oldFile.string()) ||
        ComparableName(oldFile) == ComparableName(settingsFile))
        return;
    const std::vector<std::string> oldSections = FormSections(oldFile);
    // After one copy the settings file holds at least the old sections, so later calls normally
    // return here.
    if (FormSections(settingsFile).size() >= oldSections.size())
        return;

    framework::IniFile oldIni(oldFile);
    // No user list, so sections are copied under their own names without user suffix.
    tKelvorIniFile settings(nullptr, settingsFile);
    for (const std::string& section : oldSections) {
        const std::vector<std::string> values = oldIni.ReadSectionValues(section);
        // Erased first so keys absent from the old section do not survive next to the copied ones.
        settings.EraseSection(section);
        for (const std::string& line : values) {
            const size_t equals = line.find('=');
            const std::string key = line.substr(0, equals);
            const std::string text = line.substr(equals + 1);
            // Form states are numbers; anything else is kept as it was rather than lost.
            int value = 0;
            if (IsDecimal(text, value))
                settings.WriteInteger(section, key, value);
            else
                settings.WriteString(section, key, text);
        }
    }
    // The settings are written out once, after all sections.
    settings.UpdateFile();
}

} // namespace framework

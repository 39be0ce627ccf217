#pragma once

#include "framework/ini_file.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace framework {

class tUserList;

// A settings file that checks its file object before every operation and,
// opened for a user list, keeps a copy of each section per user.
class tKelvorCustomIniFile : public CustomIniFile {
public:
    // Builds IniFile with CreateIniFile, which raises for this abstract class.
    tKelvorCustomIniFile(const tUserList* userList, std::filesystem::path fileName);

    // Raises EDevException when there is no file object.
    void CheckIniFile() const;
    // The section name for the current user: section + "_" + the user's name in
    // upper case without blanks; the section itself without a user list.
    std::string UserSection(const std::string& section) const;

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const override;
    void WriteString(const std::string& section, const std::string& key,
                     const std::string& value) override;
    std::vector<std::string> ReadSection(const std::string& section) const override;
    // The real section names, user suffixes included.
    std::vector<std::string> ReadSections() const override;
    std::vector<std::string> ReadSectionValues(const std::string& section) const override;
    void EraseSection(const std::string& section) override;
    void DeleteKey(const std::string& section, const std::string& key) override;
    void UpdateFile() override;
    void CheckRead() const override;

protected:
    struct DeferCreation {};
    // For derived classes, which build IniFile in their own constructor (a
    // constructor cannot reach a derived class's CreateIniFile).
    tKelvorCustomIniFile(DeferCreation, const tUserList* userList, std::filesystem::path fileName);

    virtual std::unique_ptr<CustomIniFile> CreateIniFile();

    const tUserList* UserList;
    std::unique_ptr<CustomIniFile> IniFile;
};

// The settings file on a plain ini file.
class tKelvorIniFile : public tKelvorCustomIniFile {
public:
    tKelvorIniFile(const tUserList* userList, std::filesystem::path fileName);

protected:
    std::unique_ptr<CustomIniFile> CreateIniFile() override;
};

// Copies the form-state sections ("FORMINI_…") of the old settings file (the
// program file's name with ".INI") into the application's settings file when
// that one has fewer of them.
void KonvertINIFiles(const std::filesystem::path& programFile,
                     const std::filesystem::path& settingsFile);

} // namespace framework

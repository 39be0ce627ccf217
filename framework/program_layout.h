#pragma once

#include <filesystem>
#include <string>

namespace framework {

// A program folder holding this file is an installed one (it is installed
// with the package); without it the folder is a portable copy.
extern const char* const kInstalledLayoutMarker;

// What decides where an installed program keeps the user's files.
struct tUserEnvironment {
    std::string Home;                         // $HOME, or the home of the user's account
    std::string XdgConfigHome;                // $XDG_CONFIG_HOME as set (empty when unset)
    std::string XdgStateHome;                 // $XDG_STATE_HOME as set (empty when unset)
    std::filesystem::path SystemConfigFolder; // the system-wide KELVOR.ini lives here

    // The running process's environment and the installation's system folder.
    static tUserEnvironment OfProcess();
};

// Where a program keeps its files. A portable program folder (a copy of the
// build's program folder anywhere) holds everything the program reads and
// writes. An installed program folder is read only: the settings and the log
// go to the user's XDG folders, KELVOR.ini comes from the system's folder
// unless the user has one of his own.
class tProgramLayout {
public:
    tProgramLayout(const std::filesystem::path& programFile, tUserEnvironment environment);
    // For the running program (ProgramFile()) and the process's environment.
    static tProgramLayout OfProcess();

    bool Installed() const { return installed_; }
    // Folder of the program file: the language files, the language project,
    // the help file.
    const std::filesystem::path& ProgramFolder() const { return programFolder_; }
    // KelvorInstall.INI and the other files the application object writes;
    // a user's own KELVOR.ini.
    std::filesystem::path SettingsFolder() const;
    // The log.
    std::filesystem::path StateFolder() const;
    // The program's name with ".log" in the state folder.
    std::filesystem::path LogFile() const;
    // The KELVOR.ini in effect: the installed program reads the user's file
    // when there is one, else the system's; the whole file, never key by key.
    std::filesystem::path SwitchFile() const;
    // The installed sample install folders ("Gerätesoftware" of the package's
    // data); empty for a portable folder.
    std::filesystem::path SamplesFolder() const;
    // The root of the folder tree: the program folder's "Gerätesoftware" when
    // it exists; else, installed, the user's "Gerätesoftware" when it exists,
    // else his home; portable, the program folder.
    std::filesystem::path InstallRoot() const;

    // Creates the settings and state folders (mode 0700) of an installed
    // program; raises EInOutError naming the folder that cannot be created.
    void CreateUserFolders() const;

    // Empty when the language editor may write the language files and the
    // language project; else why not (an installed program folder is never
    // written), in Windows-1252.
    std::string TranslationRefusal() const;

private:
    std::filesystem::path Home() const;
    std::filesystem::path XdgFolder(const std::string& variable, const char* fallback) const;

    std::filesystem::path programFile_;
    std::filesystem::path programFolder_;
    tUserEnvironment environment_;
    bool installed_;
};

} // namespace framework

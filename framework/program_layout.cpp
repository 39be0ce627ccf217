/*
 * Decides where the program keeps its files. tUserEnvironment captures HOME and the XDG variables
 * once; tProgramLayout derives every path from that copy and from whether the marker file lies
 * beside the executable. Installed, the settings and the log go under the own subfolder of the XDG
 * config and state folders, and KELVOR.ini comes from the user's settings folder or else the
 * system folder. Portable, everything stays in the program folder. Only the marker, the user's
 * KELVOR.ini and the install folder are looked up on disk, and CreateUserFolders creates the user
 * folders of an installed layout.
 */
#include "framework/program_layout.h"

#include "framework/file_io.h"
#include "framework/in_out_error.h"
#include "framework/program_file.h"
#include "framework/win1252.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace framework {

const char* const kInstalledLayoutMarker = "installed-layout";

namespace {

namespace fs = std::filesystem;

const char* const kOwnFolder = "kelvorinstall";
const char* const kSwitchFileName = "KELVOR.ini";
const char* const kInstallFolderName = "Gerätesoftware";

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one both give an empty string.
    return value ? value : "";
}

std::string AccountHome() {
    // A passwd record that needs more than this buffer makes the lookup fail, and the home stays
    // empty.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return {};
    return found->pw_dir;
}

bool IsFolder(const fs::path& folder) {
    std::error_code error;
    return fs::is_directory(folder, error);
}

bool IsFile(const fs::path& file) {
    std::error_code error;
    return fs::is_regular_file(file, error);
}

EInOutError FolderError(const fs::path& folder, int error) {
    return EInOutError("Der Ordner \"" + FileNameText(folder) + "\" kann nicht angelegt werden (" +
                           FileErrorReason(error) + ").",
                       folder, error);
}

// Creates the folder and the missing folders above it, each for the user
// alone; returns 0 or the system's error number.
int CreateFolder(const fs::path& folder) {
    // The recursion stops at the first folder that already exists, or at a path with no relative
    // part such as "/".
    if (IsFolder(folder))
        return 0;
    if (folder.has_relative_path())
        if (const int error = CreateFolder(folder.parent_path()); error != 0)
            return error;
    // Each folder created gets mode 0700.
    if (::mkdir(folder.c_str(), 0700) != 0) {
        const int error = errno;
        if (error != EEXIST)
            return error;
        // EEXIST means another process created the folder meanwhile, or a non-folder is in the
        // way.
        return IsFolder(folder) ? 0 : ENOTDIR; // made meanwhile, or a file in the way
    }
    // The process's umask may have taken the owner's bits.
    return ::chmod(folder.c_str(), 0700) == 0 ? 0 : errno;
}

} // namespace

tUserEnvironment tUserEnvironment::OfProcess() {
    tUserEnvironment environment;
    // HOME wins; the account's home is used only when HOME is unset or empty.
    environment.Home = Variable("HOME");
    if (environment.Home.empty())
        environment.Home = AccountHome();
    environment.XdgConfigHome = Variable("XDG_CONFIG_HOME");
    environment.XdgStateHome = Variable("XDG_STATE_HOME");
    environment.SystemConfigFolder = KELVOR_SYSTEM_CONFIG_FOLDER;
    return environment;
}

tProgramLayout::tProgramLayout(const fs::path& programFile, tUserEnvironment environment)
    : programFile_(programFile), programFolder_(programFile.parent_path()),
      environment_(std::move(environment)),
      installed_(IsFile(programFolder_ / kInstalledLayoutMarker)) {}

tProgramLayout tProgramLayout::OfProcess() {
    return tProgramLayout(ProgramFile(), tUserEnvironment::OfProcess());
}

fs::path tProgramLayout::Home() const {
    return environment_.Home;
}

// A variable that is unset, empty or not an absolute path counts as unset.
fs::path tProgramLayout::XdgFolder(const std::string& variable, const char* fallback) const {
    // XDG_CONFIG_HOME=/x gives /x/kelvorinstall; unset, with HOME=/home/a, it gives
    // /home/a/.config/kelvorinstall; a relative HOME gives an empty path.
    if (!variable.empty() && fs::path(variable).is_absolute())
        return fs::path(variable) / kOwnFolder;
    if (!Home().is_absolute())
        return {};
    return Home() / fallback / kOwnFolder;
}

fs::path tProgramLayout::SettingsFolder() const {
    // A portable copy keeps its settings beside the executable.
    return installed_ ? XdgFolder(environment_.XdgConfigHome, ".config") : programFolder_;
}

fs::path tProgramLayout::StateFolder() const {
    return installed_ ? XdgFolder(environment_.XdgStateHome, ".local/state") : programFolder_;
}

fs::path tProgramLayout::LogFile() const {
    // The extension is replaced, so a program file "kelvor.bin" logs to "kelvor.log".
    return StateFolder() / fs::path(programFile_.filename()).replace_extension(".log");
}

fs::path tProgramLayout::SwitchFile() const {
    if (!installed_)
        return programFolder_ / kSwitchFileName;
    const fs::path own = SettingsFolder() / kSwitchFileName;
    std::error_code error;
    // An empty settings folder (no absolute HOME) skips the user's file, and an error while
    // checking counts as absent.
    if (!SettingsFolder().empty() && fs::exists(own, error))
        return own;
    return environment_.SystemConfigFolder / kSwitchFileName;
}

fs::path tProgramLayout::SamplesFolder() const {
    if (!installed_)
        return {};
    // lexically_normal removes "." and ".." parts textually, without consulting the disk.
    return (programFolder_ / KELVOR_SAMPLES_FROM_PROGRAM_FOLDER / kInstallFolderName)
        .lexically_normal();
}

fs::path tProgramLayout::InstallRoot() const {
    // The program folder's install folder wins even in an installed layout.
    if (IsFolder(programFolder_ / kInstallFolderName))
        return programFolder_ / kInstallFolderName;
    if (!installed_)
        return programFolder_;
    if (Home().is_absolute() && IsFolder(Home() / kInstallFolderName))
        return Home() / kInstallFolderName;
    // This may be empty or relative when HOME is.
    return Home();
}

void tProgramLayout::CreateUserFolders() const {
    if (!installed_)
        return;
    // An empty path here comes from an unset XDG variable together with a HOME that is not
    // absolute.
    if (SettingsFolder().empty() || StateFolder().empty())
        throw EInOutError("Die Ordner des Benutzers sind nicht bekannt: HOME ist nicht gesetzt.",
                          {}, ENOENT);
    // Settings are created before state, and the first failure raises, so the settings folder may
    // already exist when the state folder fails.
    for (const fs::path& folder : {SettingsFolder(), StateFolder()})
        if (const int error = CreateFolder(folder); error != 0)
            throw FolderError(folder, error);
}

std::string tProgramLayout::TranslationRefusal() const {
    if (!installed_)
        return {};
    // Only the literal parts pass through Win1252; the marker name is appended as it is.
    return Win1252("Übersetzen braucht eine tragbare Kopie des Programmordners: das installierte "
                   "Programm schreibt nicht in \"") +
           FileNameText(programFolder_) +
           Win1252("\". Kopieren Sie den Ordner an einen Ort, an dem Sie schreiben dürfen, "
                   "löschen Sie in der Kopie die Datei \"") +
           kInstalledLayoutMarker + "\" und starten Sie das Programm aus der Kopie.";
}

} // namespace framework

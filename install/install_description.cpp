/*
 * Examines an install folder for the installation window: it reads the first line of INSTALL.MEN
 * with a bounded, non-blocking read, parses it, checks that the named main file is in the folder
 * and builds the file list with its totals. ReadInstallMen fills the description step by step.
 * Each failure shows an OK message and goes through ClearInstallInfo, which leaves the file list,
 * fileDate and the target flags in place. FolderChanged chooses between reading and clearing, and
 * ShowInstallInfo turns a filled description into the texts of the information box.
 */
#include "install/install_description.h"

#include "framework/control_chars.h"
#include "framework/language_text_hook.h"
#include "framework/tvobject_codepage.h"
#include "framework/vek_msg.h"
#include "framework/win1252.h"
#include "install/dos_time.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace install {
namespace fs = std::filesystem;
namespace {

constexpr const char* kLfCr = "\n\r";

std::string Text(int number) {
    return framework::LanguageText(number);
}

void InfoMessage(const std::string& text) {
    framework::MessageDlg(text, framework::MessageKind::Information, framework::mbOK, 0);
}

// Windows finds the main file whatever the case of its name in INSTALL.MEN.
const DirectoryEntry* FindEntry(const std::vector<DirectoryEntry>& entries,
                                const std::string& win1252Name) {
    // The stored name is Windows-1252. Converting it to UTF-8 first lets SearchKey treat it like
    // an entry's file-system name, so "main.exe" in INSTALL.MEN matches "MAIN.EXE" on disk.
    const std::string wanted = SearchKey(framework::Utf8(win1252Name));
    for (const DirectoryEntry& entry : entries)
        if (SearchKey(entry.fileName) == wanted)
            return &entry;
    return nullptr;
}

} // namespace

bool ReadFirstLine(const fs::path& file, std::string& line) {
    // Not blocking: a pipe named INSTALL.MEN would stop the open for good.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    // One byte more than the longest line. With 256 bytes read, FirstInstallMenLine still cuts to
    // 255. A shorter file simply ends the loop on a read of 0.
    std::string head(kMaxInstallMenLine + 1, '\0');
    size_t got = 0;
    // Only a regular file is read. A folder or device opened under that name returns false without
    // any read.
    bool readable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    while (readable && got < head.size()) {
        const ssize_t count = ::read(fd, head.data() + got, head.size() - got);
        // A read interrupted by a signal is retried. Any other error ends the loop with readable
        // false.
        if (count < 0 && errno == EINTR)
            continue;
        readable = count >= 0;
        if (count <= 0)
            break;
        got += static_cast<size_t>(count);
    }
    ::close(fd);
    if (!readable)
        return false;
    head.resize(got);
    line = FirstInstallMenLine(head);
    return true;
}

std::string ReadErrorMessage() {
    return Text(700) + " " + kLfCr + Text(701);
}

std::string InvalidFileMessage() {
    return Text(702) + " " + kDescriptionFileName + kLfCr + Text(703) + kLfCr + Text(704);
}

std::string ReadFileList(const fs::path& folder, InstallDescription& description) {
    FileInventory inventory = BuildFileInventory(folder, SearchFolder(folder));
    description.files = std::move(inventory.files);
    description.totals = inventory.totals;
    return inventory.problem;
}

bool HasDescriptionFile(const fs::path& folder) {
    std::error_code error;
    const fs::path men = folder / kDescriptionFileName;
    // The error_code overloads keep a failed status query from throwing; it counts as no file.
    return fs::exists(men, error) && !fs::is_directory(men, error);
}

bool FolderChanged(const fs::path& folder, InstallDescription& description) {
    if (HasDescriptionFile(folder))
        return ReadInstallMen(folder, description);
    ClearInstallInfo(description);
    return false;
}

bool ReadInstallMen(const fs::path& folder, InstallDescription& description) {
    std::string line;
    if (!ReadFirstLine(folder / kDescriptionFileName, line)) {
        InfoMessage(ReadErrorMessage());
        ClearInstallInfo(description);
        return false;
    }
    const InstallMenLine parsed = ParseInstallMenLine(line);
    description.info = parsed.info;
    description.targetOld = parsed.targetOld;
    description.targetNew = parsed.targetNew;

    // One search serves both the main-file lookup and the inventory, so both see the same state of
    // the folder.
    const std::vector<DirectoryEntry> entries = SearchFolder(folder);
    const DirectoryEntry* mainFile = FindEntry(entries, parsed.info.mainFileName);
    // A line shorter than 69 columns leaves mainFileName empty and fails here, as does a main file
    // that is absent from the folder.
    const bool plausible = mainFile && !parsed.info.description.empty() &&
                           !parsed.info.directory.empty() && !parsed.info.mainFileName.empty();
    if (!plausible) {
        InfoMessage(InvalidFileMessage());
        ClearInstallInfo(description);
        return false;
    }
    FileInventory inventory = BuildFileInventory(folder, entries);
    description.files = std::move(inventory.files);
    description.totals = inventory.totals;
    // A file that cannot go onto the wire fails the whole folder. Files and totals are already
    // assigned, and only the totals are reset by the clear.
    if (!inventory.problem.empty()) {
        InfoMessage(inventory.problem);
        ClearInstallInfo(description);
        return false;
    }
    // The date the header announces for the main file, so window and device agree.
    for (const tFileInfo& file : description.files)
        if (file.path.filename() == mainFile->fileName)
            description.fileDate = file.time;
    return true;
}

InstallInfoTexts ShowInstallInfo(const InstallDescription& description) {
    InstallInfoTexts texts;
    std::string shown = description.info.description;
    // Only the description is in the stream code page. It is converted byte by byte, while the
    // directory and the main file name are escaped as they are.
    for (char& c : shown)
        c = static_cast<char>(framework::StreamToWindows(static_cast<unsigned char>(c)));
    // Control characters of INSTALL.MEN are shown escaped, as in every message.
    texts.LabBeschr = framework::EscapeControls(shown);
    texts.LabBeschrHint = texts.LabBeschr;
    texts.LabVerz = framework::EscapeControls(description.info.directory);
    texts.LabVerzHint = Text(699) + " " + texts.LabVerz;
    texts.LabName = framework::EscapeControls(description.info.mainFileName);
    texts.LabFileDate = FormatDosTime(description.fileDate);
    texts.LabAnz = std::to_string(description.totals.fileCount);
    texts.LabSize = std::to_string(description.totals.totalBytes) + " Bytes";
    // OMNIVEX sets both flags and so shows the newer devices. With neither flag set, LabZiel stays
    // empty.
    if (description.targetNew)
        texts.LabZiel = "- PERIBLOCK ab 2002\r\n- VESTRANO";
    else if (description.targetOld)
        texts.LabZiel = "- PERIBLOCK bis 2001";
    return texts;
}

InstallInfoTexts ClearInstallInfo(InstallDescription& description) {
    // Only info and totals are reset; files, fileDate and the target flags survive.
    description.info = {};
    description.totals = {};
    InstallInfoTexts texts;
    texts.LabBeschr = Text(697);
    texts.LabBeschrHint = Text(698);
    return texts;
}

} // namespace install

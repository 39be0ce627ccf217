// INSTALL.MEN as it lies in an install folder: the first line and the
// folder examined from it.
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "fuzz/silent_dialogs.h"
#include "install/install_description.h"
#include "install/install_men.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using fuzzing::Require;

// A folder with the main files of the sample folders beside INSTALL.MEN.
const std::filesystem::path& Folder() {
    // Built once per process, with each sample file holding its own name as content; only
    // INSTALL.MEN is rewritten for each input.
    static const std::filesystem::path folder = [] {
        const auto path = fuzzing::ScratchFolder() / "Ordner";
        std::filesystem::create_directories(path);
        for (const char* name : {"MESSPROG.EXE", "VST32.BIN", "KALIB.DAT", "liesmich.txt"})
            fuzzing::WriteScratchFile(path / name, name);
        return path;
    }();
    return folder;
}

// An empty field counts as trimmed; otherwise neither end may be a space or the 0xB7 byte.
bool Trimmed(const std::string& field) {
    return field.empty() || (field.front() != ' ' && field.front() != '\xB7' &&
                             field.back() != ' ' && field.back() != '\xB7');
}

void CheckLine(std::string_view bytes) {
    const std::string line = install::FirstInstallMenLine(bytes);
    Require(line.size() <= install::kMaxInstallMenLine, "the first line holds at most 255");
    Require(line.find_first_of("\r\x1A") == std::string::npos, "the first line ends at CR or ^Z");
    Require(bytes.starts_with(line), "the first line is where the file begins");
    const install::InstallMenLine parsed = install::ParseInstallMenLine(line);
    const install::tInstallInfo& info = parsed.info;
    Require(info.description.size() <= 60 && info.directory.size() <= 8 &&
                info.mainFileName.size() <= 12,
            "the columns keep their widths");
    Require(Trimmed(info.description) && Trimmed(info.directory) && Trimmed(info.mainFileName),
            "the columns are trimmed");
    // Only lines longer than 80 bytes may name a target; any shorter line must parse as old target
    // and not new.
    Require(line.size() > 80 || (parsed.targetOld && !parsed.targetNew),
            "a line without a device type is for PERIBLOCK up to 2001");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::InstallSilentDialogs();
    // A view, not a copy: it points into the fuzzer's data for the whole call and feeds both the
    // direct check and the written file.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckLine(bytes);

    // The same bytes become the description file of the prepared folder, so ReadInstallMen
    // examines them beside the sample files.
    fuzzing::WriteScratchFile(Folder() / install::kDescriptionFileName, bytes);
    install::InstallDescription description;
    if (install::ReadInstallMen(Folder(), description)) {
        // Reading the folder must agree, field by field, with parsing the first line alone.
        const install::InstallMenLine parsed =
            install::ParseInstallMenLine(install::FirstInstallMenLine(bytes));
        Require(description.info.description == parsed.info.description &&
                    description.info.directory == parsed.info.directory &&
                    description.info.mainFileName == parsed.info.mainFileName,
                "the folder's description is its first line's");
        Require(!description.files.empty(), "an accepted folder has files");
        install::ShowInstallInfo(description);
    } else {
        // A refused folder still goes through ClearInstallInfo.
        install::ClearInstallInfo(description);
    }
    return 0;
}

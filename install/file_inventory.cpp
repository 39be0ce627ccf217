/*
 * Lists a folder's regular files, sorts them by a case-insensitive key and checks them into an
 * inventory for transfer. BuildFileInventory stops at the first file that fails a check. It then
 * returns no files, zero totals and a German problem text naming that file. Otherwise the files
 * come out in ascending size with their byte total and count.
 */
#include "install/file_inventory.h"

#include "framework/control_chars.h"
#include "framework/win1252.h"
#include "install/dos_time.h"

#include <algorithm>
#include <limits>
#include <set>

namespace install {
namespace fs = std::filesystem;
namespace {

// The message names the file as the technician can read it: control
// characters escaped, the rest in Windows-1252.
std::string Problem(const std::string& format, const std::string& fileName) {
    std::string text = framework::Win1252(format);
    // The first "%s" is replaced; every format used below has exactly one. The name is escaped
    // before it is converted.
    text.replace(text.find("%s"), 2, framework::Win1252(framework::EscapeControlsUtf8(fileName)));
    return text;
}

} // namespace

std::string SearchKey(const std::string& fileName) {
    return framework::UpperWin1252(framework::Win1252(fileName));
}

std::vector<DirectoryEntry> SearchFolder(const fs::path& folder) {
    std::vector<DirectoryEntry> entries;
    std::error_code error;
    // An error ends the loop quietly, so a folder that cannot be read yields whatever was listed
    // before the error, possibly nothing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code statError;
        // Dot files are skipped, as are entries that are not regular files or whose status cannot
        // be read.
        if (name.empty() || name.front() == '.' || !it->is_regular_file(statError))
            continue;
        const auto size = it->file_size(statError);
        const auto written = it->last_write_time(statError);
        // One error code serves both queries, so a failure of either one skips the file.
        if (statError)
            continue;
        const auto modified = std::chrono::file_clock::to_sys(written);
        entries.push_back({name, size, std::chrono::system_clock::to_time_t(modified)});
    }
    SortAsSearched(entries);
    return entries;
}

void SortAsSearched(std::vector<DirectoryEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DirectoryEntry& a, const DirectoryEntry& b) {
                         const std::string keyA = SearchKey(a.fileName);
                         const std::string keyB = SearchKey(b.fileName);
                         // Names with the same key are ordered by their raw bytes for a fixed
                         // order. "A.TXT" and "a.txt" share a key, and "A.TXT" comes first.
                         return keyA != keyB ? keyA < keyB : a.fileName < b.fileName;
                     });
}

FileInventory BuildFileInventory(const fs::path& folder,
                                 const std::vector<DirectoryEntry>& entries) {
    FileInventory inventory;
    int64_t totalBytes = 0;
    // The device does not tell names apart by case.
    std::set<std::string> searchKeys;
    for (const DirectoryEntry& entry : entries) {
        // Names, sizes and counts go onto the wire in fixed widths; what does
        // not fit is refused rather than cut.
        if (!framework::HasWin1252Form(entry.fileName)) {
            inventory.problem =
                Problem("Der Dateiname \"%s\" enthält Zeichen, die nicht übertragen werden können.",
                        entry.fileName);
            break;
        }
        // Shown raw, such a name would rewrite a terminal; shown escaped, it
        // would no longer be the name the device receives.
        if (framework::HasControlsUtf8(entry.fileName)) {
            inventory.problem = Problem("Der Dateiname \"%s\" enthält Steuerzeichen; die Datei "
                                        "kann nicht übertragen werden.",
                                        entry.fileName);
            break;
        }
        const std::string name = framework::Win1252(entry.fileName);
        // A failed insert means another name already has this case-folded key.
        if (!searchKeys.insert(SearchKey(entry.fileName)).second) {
            inventory.problem =
                Problem("Die Datei \"%s\" unterscheidet sich von einer anderen nur in der "
                        "Groß- und Kleinschreibung.",
                        entry.fileName);
            break;
        }
        // Names are limited to 255 bytes in Windows-1252, and each size must fit an int32.
        if (name.size() > 255 ||
            entry.size > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            inventory.problem =
                Problem("Die Datei \"%s\" ist zu groß oder ihr Name zu lang.", entry.fileName);
            break;
        }
        totalBytes += static_cast<int64_t>(entry.size);
        // The total includes this file before it is checked, and the count check allows at most
        // 32767 files.
        if (totalBytes > std::numeric_limits<int32_t>::max() ||
            inventory.files.size() >= static_cast<size_t>(std::numeric_limits<int16_t>::max())) {
            inventory.problem = Problem(
                "Der Ordner enthält zu viele oder zu große Dateien (bei \"%s\").", entry.fileName);
            break;
        }
        tFileInfo info{name, static_cast<int32_t>(entry.size), PackDosTime(entry.modified),
                       folder / entry.fileName};
        // The file goes in before the first strictly larger one, so equal sizes keep their search
        // order. For sizes 5 and 9, a second 5 lands between them.
        auto larger = std::find_if(inventory.files.begin(), inventory.files.end(),
                                   [&](const tFileInfo& f) { return f.size > info.size; });
        inventory.files.insert(larger, std::move(info));
    }
    if (!inventory.problem.empty())
        inventory.files.clear();
    // With no problem, the checks above guarantee that the total fits an int32.
    inventory.totals.totalBytes = static_cast<int32_t>(inventory.problem.empty() ? totalBytes : 0);
    inventory.totals.fileCount = static_cast<int16_t>(inventory.files.size());
    return inventory;
}

} // namespace install

/*
 * Decides whether a generated file may be written into the program folder without losing the
 * language editor's work there. Each written file is also copied into lastFolder, which records
 * what the build wrote last. A file in the program folder is replaced only when it is missing,
 * matches the new content, or is byte for byte that recorded copy. Range items files (.dri) are
 * compared by what they compile to.
 */
#include "localization/generated_files.h"

#include <cerrno>
#include <vector>

#include "framework/exception.h"
#include "framework/file_io.h"
#include "localization/vek_cache.h"

namespace localization {
namespace {

// What compiling makes of an item in each language: its text, else the German one.
std::vector<std::string> CompiledTexts(const tRangeItem& item) {
    std::vector<std::string> texts;
    // Example: an item with texts only for languages 0 and 3 yields its German text for languages
    // 1, 2 and 4 to 11.
    for (Language language = 0; language < kNoLanguage; ++language)
        texts.push_back(item.GetText(item.IndexOfLanguage(language) >= 0 ? language : 0));
    return texts;
}

bool SameContent(const tGeneratedFile& file, const std::string& other) {
    if (file.Path.ends_with(".dri"))
        return SameRangeItemsFile(file.Bytes, other);
    return file.Bytes == other;
}

// The file's bytes; false when it does not exist.
bool ReadIfThere(const std::filesystem::path& path, std::string& bytes) {
    // Only ENOENT counts as absent; every other error code raises with the path.
    const int error = framework::ReadFileBytes(path, bytes, tCachedStream::kMaxFileSize);
    if (error == ENOENT)
        return false;
    if (error != 0)
        throw framework::Exception(
            framework::NotReadMessage(path, error, tCachedStream::kMaxFileSize));
    return true;
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ignored;
    // Missing parent folders are created first; errors from that step are discarded.
    std::filesystem::create_directories(path.parent_path(), ignored);
    framework::WriteFileAtomically(path, bytes);
}

} // namespace

bool SameRangeItemsFile(const std::string& a, const std::string& b) {
    try {
        const auto first = LoadRangeItemsFromBytes(a, "");
        const auto second = LoadRangeItemsFromBytes(b, "");
        if (first->Count() != second->Count())
            return false;
        for (int i = 0; i < first->Count(); ++i) {
            const tRangeItem* x = first->GetRangeItem(i);
            const tRangeItem* y = second->GetRangeItem(i);
            // An index without an item matches only an index without an item in the other file.
            if (!x || !y) {
                if (x != y)
                    return false;
                continue;
            }
            if (x->Category != y->Category || CompiledTexts(*x) != CompiledTexts(*y))
                return false;
        }
        return true;
    } catch (const framework::Exception&) {
        return false;
    }
}

tPlacement PlaceGeneratedFile(const std::filesystem::path& programFolder,
                              const std::filesystem::path& lastFolder, const tGeneratedFile& file) {
    const std::filesystem::path target = programFolder / file.Path;
    const std::filesystem::path last = lastFolder / file.Path;
    std::string current;
    // Cases: no file there, or the same content, means write; different content means write only
    // when the last copy exists and equals it byte for byte, otherwise keep.
    if (ReadIfThere(target, current) && !SameContent(file, current)) {
        std::string written;
        if (!ReadIfThere(last, written) || current != written)
            return tPlacement::Kept;
    }
    // The target and its copy in lastFolder are written together, so the next build can recognise
    // its own file.
    Write(target, file.Bytes);
    Write(last, file.Bytes);
    return tPlacement::Written;
}

void AdoptProgramFiles(const std::filesystem::path& programFolder,
                       const std::filesystem::path& lastFolder,
                       const std::vector<tGeneratedFile>& files) {
    // Files missing from the program folder are skipped, and their last copy stays as it was.
    for (const tGeneratedFile& file : files) {
        std::string current;
        if (ReadIfThere(programFolder / file.Path, current))
            Write(lastFolder / file.Path, current);
    }
}

} // namespace localization

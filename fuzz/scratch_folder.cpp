/*
 * Gives each process one temporary folder, created on first use and removed with its contents at
 * exit, and writes whole files into it.
 */
#include "fuzz/scratch_folder.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace fuzzing {
namespace {

struct Folder {
    Folder() {
        // mkdtemp replaces the six X's in place with a unique suffix and creates the folder.
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvor-fuzz-XXXXXX");
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a scratch folder from " + pattern);
        path = pattern;
    }
    ~Folder() {
        // Removal errors are ignored, so nothing throws from the destructor at exit.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

} // namespace

const std::filesystem::path& ScratchFolder() {
    static const Folder folder;
    return folder.path;
}

void WriteScratchFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace fuzzing

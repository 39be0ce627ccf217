/*
 * Finds the running executable through the /proc/self/exe link once, falling back to "program" in
 * the current folder. A non-empty override set by SetProgramFile takes precedence.
 */
#include "framework/program_file.h"

#include <system_error>

namespace framework {
namespace {
std::filesystem::path overridden;

std::filesystem::path Executable() {
    std::error_code error;
    std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() / "program" : file;
}
} // namespace

const std::filesystem::path& ProgramFile() {
    // Resolved on the first call only; later changes of the current folder do not affect it.
    static const std::filesystem::path executable = Executable();
    return overridden.empty() ? executable : overridden;
}

void SetProgramFile(const std::filesystem::path& file) {
    overridden = file;
}

} // namespace framework

/*
 * Builds install folders for tests: a fixed-width INSTALL.MEN line and files filled with
 * deterministic bytes.
 */
#include "install_folders.h"

#include <fstream>

namespace testsupport {

std::string InstallMenLine(const std::string& description, const std::string& directory,
                           const std::string& mainFile, const std::string& targets) {
    std::string line = description;
    // resize pads with spaces or cuts. The description fills columns 0-59, the directory 60-67 and
    // the main file 68-79, then the targets follow, ended by CRLF.
    line.resize(60, ' ');
    line += directory;
    line.resize(68, ' ');
    line += mainFile;
    line.resize(80, ' ');
    return line + targets + "\r\n";
}

std::string Pattern(size_t size, int seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + static_cast<size_t>(seed) * 7) ^ (i >> 8));
    return bytes;
}

std::filesystem::path MakeInstallFolder(const TempDir& dir, const std::string& name,
                                        const std::string& targets, size_t mainSize) {
    const std::filesystem::path folder = dir / name;
    std::filesystem::create_directories(folder);
    auto write = [&](const std::string& file, const std::string& bytes) {
        // Binary mode writes the CRLF and pattern bytes unchanged.
        std::ofstream(folder / file, std::ios::binary) << bytes;
    };
    write("INSTALL.MEN", InstallMenLine("Testsoftware " + name, "TEST", "MAIN.EXE", targets));
    write("LEER.DAT", "");
    write("ZWEI.BIN", Pattern(8000, 2));
    write("MAIN.EXE", Pattern(mainSize, 1));
    return folder;
}

} // namespace testsupport

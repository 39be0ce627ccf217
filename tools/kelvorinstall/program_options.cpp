#include "program_options.h"

namespace kelvorinstall {

const char* const kUsage =
    "kelvorinstall [--demo]\n"
    "Installs device software onto PERIBLOCK and VESTRANO devices: pick an install folder,\n"
    "press \"Installieren\", choose the COM port in the connection dialog.\n"
    "      --demo     simulated devices on COM1 (PERIBLOCK) and COM2 (VESTRANO), and the\n"
    "                 folder tree on the sample folders the build generated\n"
    "  -h, --help     this text\n";

ProgramOptions ParseProgramOptions(const std::vector<std::string>& args) {
    ProgramOptions options;
    for (const std::string& arg : args) {
        if (arg == "--demo")
            options.demo = true;
        else if (arg == "-h" || arg == "--help")
            options.help = true;
        else
            options.error = "unknown argument \"" + arg + "\"";
    }
    return options;
}

} // namespace kelvorinstall

/*
 * Turns the command-line arguments into ProgramOptions, walking them from left to right and
 * stopping at the first usage error; kUsage is the text printed for --help.
 */
#include "program_options.h"

#include "localization/language_table.h"

namespace kelvorinstall {

const char* const kUsage =
    "kelvorinstall [--demo] [--translate] [--language CODE]\n"
    "Installs device software onto PERIBLOCK and VESTRANO devices: pick an install folder,\n"
    "press \"Installieren\", choose the COM port in the connection dialog.\n"
    "      --demo           simulated devices on COM1 (PERIBLOCK) and COM2 (VESTRANO), and\n"
    "                       the folder tree on the sample folders the build generated\n"
    "      --translate      permits the language editor: F3 in the window opens it on the\n"
    "                       window's texts (KELVOR.dlp and Spracheditor/ beside the program);\n"
    "                       a compiled language file shows in the window at once\n"
    "      --language CODE  language of the texts, the code of their language file beside\n"
    "                       the program: 049 German (default), 044 English\n"
    "  -h, --help           this text\n";

namespace {

// A code of the language table; its file is looked for when the program starts.
bool SetLanguage(ProgramOptions& options, const std::string& code) {
    // An unknown code leaves options.language untouched, and the caller then reports the value as
    // invalid.
    const localization::Language language = localization::GetLanguageByCode(code);
    if (language == localization::kNoLanguage)
        return false;
    options.language = language;
    return true;
}

} // namespace

ProgramOptions ParseProgramOptions(const std::vector<std::string>& args) {
    ProgramOptions options;
    // A repeated flag does no harm, and a later --language replaces an earlier one; after an error
    // nothing more is read, yet "--help --bogus" still sets both help and error.
    for (size_t i = 0; i < args.size() && options.error.empty(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--demo") {
            options.demo = true;
        } else if (arg == "--translate") {
            options.translate = true;
        } else if (arg == "--language" || arg.starts_with("--language=")) {
            std::string code;
            // Both "--language=044" and "--language 044" give the code "044"; the separate form
            // consumes the next argument by advancing i, so in {"--language", "044", "--demo"} the
            // --demo is still seen at i = 2.
            if (arg.starts_with("--language="))
                code = arg.substr(arg.find('=') + 1);
            else if (i + 1 < args.size())
                code = args[++i];
            else
                options.error = "option --language needs a value";
            // An empty value such as "--language=" is looked up in the table like any other code.
            if (options.error.empty() && !SetLanguage(options, code))
                options.error = "invalid value \"" + code + "\" for --language";
        } else if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else {
            // Positional arguments end up here too.
            options.error = "unknown argument \"" + arg + "\"";
        }
    }
    return options;
}

} // namespace kelvorinstall

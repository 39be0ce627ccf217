/*
 * Parses kelvorinstall-cli's arguments into Options in two passes. Split first normalizes the
 * words: short options become their long names, attached values are split off, and clusters of
 * short flags are broken up. ParseOptions then looks each word up among the flags, which take no
 * value, and the options with a value, whose setters check and store it. Words not starting with
 * '-', and every word after "--", collect as install folders. Defaults that depend on other
 * inputs, the answer policy and the new protocol's baud, are settled at the end.
 */
#include "cli_options.h"

#include "framework/program_layout.h"
#include "localization/language_table.h"

#include <charconv>
#include <functional>
#include <map>

namespace cli {

const char* const kUsage =
    "kelvorinstall-cli [options] FOLDER\n"
    "  -p, --port PORT          COM number (3 or COM3), a device path, rfc2217://HOST:PORT,\n"
    "                           sim:periblock or sim:vestrano (built-in simulated device);\n"
    "                           default: COM1, or the first port of the list when COM1 is not in "
    "it\n"
    "  -n, --new-protocol       new protocol (default: old protocol)\n"
    "  -b, --baud RATE          19200, 38400, 57600 or 115200 (default 19200; 57600 with -n)\n"
    "  -t, --timeout SECONDS    seconds per wait period, at least 1 (default 10)\n"
    "      --accept FAMILIES    old, new or both (default: the folder's target devices)\n"
    "      --connect-timeout S  how long to wait for DSR and to probe again after a failed probe "
    "(default 30);\n"
    "                           a probe under way ends there\n"
    "      --decision-timeout S how long to keep waiting for the device's decision (default 120)\n"
    "      --retries N          how often to receive a file's confirmation again after a "
    "time-out (default 3)\n"
    "  -y, --yes | --no | --ask answers to the run's questions. --yes (the default when standard "
    "input\n"
    "                           is not a terminal): \"try again?\" and \"keep waiting?\" are "
    "answered yes\n"
    "                           within the limits above, a wrong device is declined. --no: every\n"
    "                           question is declined. --ask (the default on a terminal): ask "
    "there.\n"
    "      --json FILE          also write the result as JSON to FILE (\"-\": standard output, "
    "and the\n"
    "                           outcome message then goes to standard error); a regular FILE "
    "says\n"
    "                           \"state\": \"running\" from the start until the result is in\n"
    "      --trace FILE         write every block exchanged to FILE: time, direction, length,\n"
    "                           the data in hex (first 64 bytes), status code — for support "
    "cases\n"
    "      --language CODE      language of the texts, the code of their language file beside "
    "the\n"
    "                           program: 049 German (default), 044 English\n"
    "  -q, --quiet | -v, --verbose\n"
    "  -h, --help | --version\n";

// KELVOR_VERSION is joined at compile time with the adjacent literals into one string.
const char* const kVersionText = "kelvorinstall-cli " KELVOR_VERSION "\n";

std::string SamplesHelpLine() {
    // The installed layout's samples folder wins; the build's folder is used only when the layout
    // names none. Either one is shown only if it exists as a directory.
    std::filesystem::path samples = framework::tProgramLayout::OfProcess().SamplesFolder();
    if (samples.empty())
        samples = KELVOR_BUILD_SAMPLES_DIR;
    std::error_code error;
    // The error_code overload makes a missing or unreadable folder give false instead of throwing.
    if (!std::filesystem::is_directory(samples, error))
        return {};
    return "Sample install folders: " + samples.string() + "\n";
}

namespace {

// The whole text must be a decimal int: "12" parses, while "12x", " 12", "" and values out of int
// range give nothing. from_chars accepts a leading minus, so "-1" parses and is left to the
// setter's range check.
std::optional<int> Integer(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

using Setter = std::function<bool(Options&, const std::string&)>;

// Builds a setter for an int field through a pointer to member and rejects values below the
// minimum: AtLeast(&Options::timeoutSeconds, 1) refuses "0" and stores "5".
Setter AtLeast(int Options::*field, int minimum) {
    return [field, minimum](Options& o, const std::string& text) {
        const auto value = Integer(text);
        if (!value || *value < minimum)
            return false;
        o.*field = *value;
        return true;
    };
}

bool SetBaud(Options& o, const std::string& text) {
    const auto value = Integer(text);
    // Only these four rates are accepted; "9600" or "0x4B00" is an invalid value.
    if (!value || (*value != 19200 && *value != 38400 && *value != 57600 && *value != 115200))
        return false;
    o.baud = *value;
    return true;
}

bool SetAccept(Options& o, const std::string& text) {
    // Matching is exact and case-sensitive: "Old" is refused.
    static const std::map<std::string, AcceptedFamilies> names = {{"old", AcceptedFamilies::Old},
                                                                  {"new", AcceptedFamilies::New},
                                                                  {"both", AcceptedFamilies::Both}};
    const auto it = names.find(text);
    if (it == names.end())
        return false;
    o.accept = it->second;
    return true;
}

// A code of the language table; the file of the language is looked for at start.
bool SetLanguage(Options& o, const std::string& text) {
    // Only the code is checked here; a code from the table whose file is absent fails later, at
    // start.
    const localization::Language language = localization::GetLanguageByCode(text);
    if (language == localization::kNoLanguage)
        return false;
    o.language = language;
    return true;
}

Setter Text(std::string Options::*field) {
    return [field](Options& o, const std::string& text) {
        o.*field = text;
        // An empty text is still stored, but returning false makes ParseOptions stop with an
        // invalid-value error.
        return !text.empty();
    };
}

const std::map<std::string, Setter>& WithValue() {
    // A function-local static, built on first use; Split also uses it to tell which short letters
    // take a value.
    static const std::map<std::string, Setter> options = {
        {"--port", Text(&Options::port)},
        {"--baud", SetBaud},
        {"--timeout", AtLeast(&Options::timeoutSeconds, 1)},
        {"--accept", SetAccept},
        {"--connect-timeout", AtLeast(&Options::connectTimeoutSeconds, 0)},
        {"--decision-timeout", AtLeast(&Options::decisionTimeoutSeconds, 0)},
        {"--retries", AtLeast(&Options::retries, 0)},
        {"--json", Text(&Options::jsonFile)},
        {"--trace", Text(&Options::traceFile)},
        {"--language", SetLanguage},
    };
    return options;
}

using Flag = std::function<void(Options&)>;

const std::map<std::string, Flag>& Flags() {
    static const std::map<std::string, Flag> flags = {
        {"--new-protocol", [](Options& o) { o.newProtocol = true; }},
        {"--yes", [](Options& o) { o.answers = AnswerPolicy::Yes; }},
        {"--no", [](Options& o) { o.answers = AnswerPolicy::No; }},
        {"--ask", [](Options& o) { o.answers = AnswerPolicy::Ask; }},
        {"--quiet", [](Options& o) { o.quiet = true; }},
        {"--verbose", [](Options& o) { o.verbose = true; }},
        {"--help", [](Options& o) { o.help = true; }},
        {"--version", [](Options& o) { o.version = true; }},
    };
    return flags;
}

// Only these letters have short forms. Any other letter passes through Split as "-x" and is then
// rejected as an unknown option.
const std::map<char, std::string> kShortNames = {
    {'p', "--port"}, {'n', "--new-protocol"}, {'b', "--baud"},    {'t', "--timeout"},
    {'y', "--yes"},  {'q', "--quiet"},        {'v', "--verbose"}, {'h', "--help"},
};

// "-p3" and "--port=3" become "-p" "3" and "--port" "3"; "-qn" becomes "-q" "-n".
std::vector<std::string> Split(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    // After "--", every word is an operand, even one that starts with '-'.
    bool operands = false;
    for (const std::string& arg : args) {
        // A lone "-" is an operand, not an option.
        if (operands || arg == "-" || !arg.starts_with('-')) {
            out.push_back(arg);
        } else if (arg == "--") {
            // The "--" itself is kept so that ParseOptions also switches to operands at the same
            // point.
            out.push_back(arg);
            operands = true;
        } else if (arg.starts_with("--")) {
            const size_t equals = arg.find('=');
            // "--port=3" yields "--port" and "3". Without '=', substr(0, npos) keeps the whole
            // word.
            out.push_back(arg.substr(0, equals));
            if (equals != std::string::npos)
                out.push_back(arg.substr(equals + 1));
        } else {
            // Each letter after the dash becomes its own word, so "-qv" gives "--quiet"
            // "--verbose".
            for (size_t i = 1; i < arg.size(); ++i) {
                const auto it = kShortNames.find(arg[i]);
                const std::string name =
                    it != kShortNames.end() ? it->second : "-" + arg.substr(i, 1);
                out.push_back(name);
                // Once a letter takes a value, the rest of the word is that value: "-qp3" gives
                // "--quiet" "--port" "3". When that letter is last, as in "-p", the value is the
                // next argument.
                if (WithValue().contains(name) && i + 1 < arg.size()) {
                    out.push_back(arg.substr(i + 1));
                    break;
                }
            }
        }
    }
    return out;
}

} // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, bool stdinIsTerminal,
                                    std::string& error) {
    Options o;
    // Set before the loop, so --yes, --no or --ask can still override it.
    o.answers = stdinIsTerminal ? AnswerPolicy::Ask : AnswerPolicy::Yes;
    bool baudGiven = false;
    const std::vector<std::string> words = Split(args);
    bool operands = false;
    std::vector<std::string> folders;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (operands || word == "-" || !word.starts_with('-')) {
            folders.push_back(word);
        } else if (word == "--") {
            operands = true;
        } else if (const auto flag = Flags().find(word); flag != Flags().end()) {
            flag->second(o);
        } else if (const auto setter = WithValue().find(word); setter != WithValue().end()) {
            // An option that takes a value cannot be the last word.
            if (i + 1 >= words.size()) {
                error = "option " + word + " needs a value";
                return std::nullopt;
            }
            // ++i consumes the value word, so a value that starts with '-', such as "-5", is still
            // taken as the value.
            if (!setter->second(o, words[++i])) {
                error = "invalid value \"" + words[i] + "\" for " + word;
                return std::nullopt;
            }
            // Remembered so that the new protocol's default rate applies only when --baud was
            // absent: "-n --baud 19200" keeps 19200.
            baudGiven = baudGiven || word == "--baud";
        } else {
            error = "unknown option " + word;
            return std::nullopt;
        }
    }
    // Help and version return before the remaining checks, so "--help" alone is accepted even with
    // no folder, or with both --quiet and --verbose.
    if (o.help || o.version)
        return o;
    if (o.quiet && o.verbose) {
        error = "--quiet and --verbose exclude each other";
        return std::nullopt;
    }
    if (folders.size() != 1) {
        error =
            folders.empty() ? "no install folder given" : "only one install folder may be given";
        return std::nullopt;
    }
    o.folder = folders.front();
    // Without --baud, the default of 19200 becomes 57600 for the new protocol.
    if (!baudGiven && o.newProtocol)
        o.baud = 57600;
    return o;
}

} // namespace cli

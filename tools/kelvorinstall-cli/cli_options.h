#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

enum class AnswerPolicy { Yes, No, Ask };

// Which device families the connection accepts; Folder: the folder's target devices.
enum class AcceptedFamilies { Folder, Old, New, Both };

struct Options {
    std::string port; // as given; empty: the default port
    bool newProtocol = false;
    int baud = 19200;
    int timeoutSeconds = 10;
    AcceptedFamilies accept = AcceptedFamilies::Folder;
    int connectTimeoutSeconds = 30;
    int decisionTimeoutSeconds = 120;
    int retries = 3;
    AnswerPolicy answers = AnswerPolicy::Yes;
    std::string jsonFile; // "-": standard output
    std::string traceFile;
    // The language of the numbered texts (its language file beside the program).
    std::uint8_t language = 0;
    bool quiet = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
    std::string folder;
};

// Parses the arguments (without the program name). stdinIsTerminal decides
// the default answer policy. On a usage error returns nothing and sets error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, bool stdinIsTerminal,
                                    std::string& error);

extern const char* const kUsage;
extern const char* const kVersionText;

// The last line of --help: where the sample install folders are (the
// installed program's, else the build's); empty when there are none.
std::string SamplesHelpLine();

} // namespace cli

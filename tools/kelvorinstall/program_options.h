#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvorinstall {

extern const char* const kUsage;

struct ProgramOptions {
    bool demo = false;
    bool translate = false; // the language editor permitted
    uint8_t language = 0;   // the language number of --language; German unless given
    bool help = false;
    std::string error; // a usage error, in words
};

ProgramOptions ParseProgramOptions(const std::vector<std::string>& args);

} // namespace kelvorinstall

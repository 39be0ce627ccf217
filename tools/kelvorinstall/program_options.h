#pragma once

#include <string>
#include <vector>

namespace kelvorinstall {

extern const char* const kUsage;

struct ProgramOptions {
    bool demo = false;
    bool help = false;
    std::string error; // a usage error, in words
};

ProgramOptions ParseProgramOptions(const std::vector<std::string>& args);

} // namespace kelvorinstall

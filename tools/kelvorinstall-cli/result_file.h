#pragma once

#include "output_file.h"

#include <memory>
#include <mutex>
#include <string>

namespace cli {

// The --json result: a regular file is replaced at once by a document that
// says the run is under way, so that a killed run never leaves the previous
// result behind, and by the final result at the end. A pipe or character
// device ("-", /dev/stdout, >(…)) gets the final result only.
class ResultFile {
public:
    // Nothing when the file cannot be written; error then names it and says why.
    static std::unique_ptr<ResultFile> Open(const std::string& name, std::string& error);

    // False when it cannot be written; error then names the file and says why.
    bool WriteFinal(const std::string& json, std::string& error);
    // What an end by a signal leaves (from any thread): the document that
    // says the run is under way, unless the final result is in place already.
    // Returns whether it is.
    bool EndAbruptly();

private:
    explicit ResultFile(std::string name) : name_(std::move(name)) {}
    std::unique_ptr<OutputFile> OpenFile(std::string& error) const;

    std::string name_;
    std::unique_ptr<OutputFile> direct_; // kept open from the start
    std::mutex mutex_;
    std::shared_ptr<OutputFile> final_; // the final result on its way to a regular file
    bool inPlace_ = false;              // the final result is written
};

} // namespace cli

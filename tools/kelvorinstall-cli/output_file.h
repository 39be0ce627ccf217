#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace cli {

// A file named on the command line (--trace, --json). A pipe or a character
// device (/dev/stdout, >(…), /dev/null) is written directly; a regular file,
// or a new one, is written to a temporary file beside it and renamed over it
// by Commit, so that it is replaced as a whole. Nothing is opened in a way
// that could block.
class OutputFile {
public:
    // Nothing when the file cannot be written; error then names it and says why.
    static std::unique_ptr<OutputFile> Open(const std::string& name, std::string& error);
    // Standard output ("-").
    static std::unique_ptr<OutputFile> StandardOutput();
    ~OutputFile(); // a temporary file that was not committed is removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool Direct() const { return temporary_.empty(); }

    // After the first failure nothing more is written; Error() says why.
    bool Write(std::string_view bytes);
    // A regular file takes the place of the old one. False on failure.
    bool Commit();
    // What an end by a signal leaves (from any thread): with keep, what was
    // written so far takes the file's place; without, the old file stays.
    // Returns whether the file had been committed already.
    bool EndAbruptly(bool keep);

    bool Failed() const { return !error_.empty(); }
    // "NAME: reason", the name with control characters escaped.
    const std::string& Error() const { return error_; }

private:
    OutputFile(std::string shownName, int fd, std::string target, std::string temporary);
    void Fail(int error);
    bool Rename();

    std::string shownName_;
    int fd_;
    std::string target_;    // where a regular file goes
    std::string temporary_; // empty when written directly
    std::mutex mutex_;      // guards the temporary's fate against an end by a signal
    bool pending_;          // the temporary file exists and is not in place yet
    bool committed_ = false;
    std::string error_;
};

} // namespace cli

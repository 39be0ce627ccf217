/*
 * Keeps the --json output. A direct file stays open from Open until WriteFinal, while a regular
 * file is replaced twice through OutputFile: first by RunningJson in Open, then by the final
 * document. The mutex ties WriteFinal to EndAbruptly, which may run on the signal thread: final_
 * is set only while the final temporary exists, and inPlace_ records a successful commit.
 */
#include "result_file.h"

#include "result_json.h"

namespace cli {

std::unique_ptr<OutputFile> ResultFile::OpenFile(std::string& error) const {
    return name_ == "-" ? OutputFile::StandardOutput() : OutputFile::Open(name_, error);
}

std::unique_ptr<ResultFile> ResultFile::Open(const std::string& name, std::string& error) {
    std::unique_ptr<ResultFile> result(new ResultFile(name));
    std::unique_ptr<OutputFile> file = result->OpenFile(error);
    if (!file)
        return nullptr;
    if (file->Direct()) {
        result->direct_ = std::move(file);
        return result;
    }
    if (!file->Write(RunningJson()) || !file->Commit()) {
        error = file->Error();
        return nullptr;
    }
    return result;
}

bool ResultFile::WriteFinal(const std::string& json, std::string& error) {
    std::shared_ptr<OutputFile> file;
    if (direct_) {
        // A direct file gets exactly one write; moving it out leaves direct_ empty.
        file = std::move(direct_);
    } else {
        // Opened under the lock, so that an end by a signal finds its temporary file.
        std::lock_guard lock(mutex_);
        file = OpenFile(error);
        if (!file)
            return false;
        // final_ shares ownership so that EndAbruptly can reach the temporary while this thread is
        // still writing it.
        final_ = file;
    }
    const bool written = file->Write(json) && file->Commit();
    if (!written)
        error = file->Error();
    std::lock_guard lock(mutex_);
    inPlace_ = written;
    final_.reset();
    return written;
}

bool ResultFile::EndAbruptly() {
    std::lock_guard lock(mutex_);
    if (final_)
        return final_->EndAbruptly(false);
    return inPlace_;
}

} // namespace cli

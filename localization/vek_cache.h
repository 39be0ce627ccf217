#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/tvobject_file_stream.h"
#include "framework/tvobject_memory_stream.h"

namespace localization {

// An object stream on a memory copy of a whole file. Opened for reading, it
// reads the file at once and accepts the two framed forms besides the plain
// one; opened for creating, it collects the content and writes it with Close.
//
// Creating writes into a temporary file beside the target, which Close
// renames over it: a save that fails or is never closed leaves the old file.
// A name too long to carry the temporary suffix is written in place.
class tCachedStream : public framework::tTVMemoryStream {
public:
    tCachedStream(const std::string& fileName, std::uint16_t mode);
    // A stream for reading the bytes of a file that is already in memory.
    explicit tCachedStream(std::string_view fileBytes);
    ~tCachedStream() override;

    // Own status (-10, a failed checksum, or a failed object read) first, else the file's.
    std::int16_t Status() const override;

    // Create mode: writes the content and puts the file in place; returns 0, the
    // file's status, or -4 when the content could not be written or moved in place.
    // Read mode: releases the file. Later calls do nothing and return 0.
    std::int16_t Close();

    const std::uint16_t Mode;

private:
    void ReadWholeFile();
    void TakeContent(std::string_view fileBytes);

    std::string fileName_;
    std::string tempName_;
    std::unique_ptr<framework::tTVFileStream> FileStream;
};

} // namespace localization

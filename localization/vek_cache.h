#pragma once

#include <cstdint>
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
// Reading takes only a regular file of at most kMaxFileSize bytes; its size
// comes from the opened file and is checked before the copy is allocated.
// Creating replaces the file as a whole when Close succeeds: a save that
// fails or is never closed leaves the old file.
class tCachedStream : public framework::tTVMemoryStream {
public:
    static constexpr std::int64_t kMaxFileSize = std::int64_t{16} << 20;

    tCachedStream(const std::string& fileName, std::uint16_t mode);
    // A stream for reading the bytes of a file that is already in memory.
    explicit tCachedStream(std::string_view fileBytes);
    ~tCachedStream() override;

    // Own status (-10, a failed checksum, or -1, a refused or uncreatable file)
    // first, else the file's.
    std::int16_t Status() const override;

    // Reads as the memory stream does, and remembers a read past the end.
    std::int32_t Read(void* buffer, std::int32_t count) override;
    // True once a read asked for more than the content held.
    bool ReadPastEnd() const { return readPastEnd_; }

    // Why the file was not opened, created or written: 0, the system's error
    // number or a reason of framework/file_io.h.
    int OpenError() const { return openError_; }

    // Create mode: writes the content and puts the file in place; returns 0, the
    // creation's status, or -4 when the content could not be written or moved in
    // place. Read mode: releases the file. Later calls do nothing and return 0.
    std::int16_t Close();

    const std::uint16_t Mode;

private:
    void OpenForCreating();
    void ReadWholeFile();
    void TakeContent(std::string_view fileBytes);
    void Refuse(int error);

    std::string fileName_;
    std::unique_ptr<framework::tTVFileStream> FileStream;
    bool open_ = false;
    bool readPastEnd_ = false;
    int openError_ = 0;
};

// The plain form of a stored file as bytes: its header text, then the object.
std::string PlainFileBytes(std::string_view header, const framework::tStreamable& object);

} // namespace localization

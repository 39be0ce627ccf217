#pragma once

#include "framework/tvobject_pstring.h"

#include <cstdint>
#include <memory>
#include <string>

namespace framework {

class tStreamable;

// Stream status codes; callers put the number into their own messages.
enum StreamStatus : std::int16_t {
    StreamOk = 0,
    StreamOpenFailed = -1,
    StreamReadShort = -3,
    StreamWriteShort = -4,
    StreamUnregisteredClass = -5,
};

// An object stream: objects, short strings and long strings over a byte
// stream, little-endian. Once Status is set, the object and string
// operations do nothing.
class tTVStream {
public:
    tTVStream() = default;
    tTVStream(const tTVStream&) = delete;
    tTVStream& operator=(const tTVStream&) = delete;
    virtual ~tTVStream() = default;

    virtual std::int32_t Read(void* buffer, std::int32_t count) = 0;
    virtual std::int32_t Write(const void* buffer, std::int32_t count) = 0;
    // origin 0 from the start, 1 from the current position, 2 from the end.
    virtual std::int32_t Seek(std::int32_t offset, int origin) = 0;
    virtual void SetSize(std::int32_t size);
    virtual std::int32_t Size();
    std::int32_t Position() { return Seek(0, 1); }
    void SetPosition(std::int32_t position) { Seek(position, 0); }
    // Bytes between the position and the end, never negative.
    std::int32_t BytesLeft();

    virtual std::int16_t Status() const;
    void Error(std::int16_t code, std::int16_t info);

    std::unique_ptr<tStreamable> Get();
    void Put(const tStreamable* object);
    PString ReadStr();
    void WriteStr(const PString& reference);
    void ReadLongStr(std::string& text);
    void WriteLongStr(const std::string& text);

    // Fixed-size values; a short read leaves the missing bytes zero.
    std::uint8_t ReadByte();
    std::int16_t ReadInt16();
    std::uint16_t ReadUInt16();
    std::int32_t ReadInt32();
    void WriteByte(std::uint8_t value);
    void WriteInt16(std::int16_t value);
    void WriteUInt16(std::uint16_t value);
    void WriteInt32(std::int32_t value);

    bool ConvertStrings = true;
    std::int16_t ErrorInfo = 0;

protected:
    std::int16_t status_ = StreamOk;

private:
    std::uint32_t ReadLittleEndian(int bytes);
    void WriteLittleEndian(std::uint32_t value, int bytes);

    int getDepth_ = 0;
};

} // namespace framework

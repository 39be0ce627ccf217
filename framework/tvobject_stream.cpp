/*
 * Implements the part of the object stream that does not depend on the byte stream: fixed-size
 * little-endian values, short and long strings, and objects tagged with a 16-bit class ID. Get
 * resolves that ID through the class registry and builds the object with the record's loader.
 * Derived streams supply Read, Write and Seek, and Size and BytesLeft are built from Seek. The
 * object and string operations check Status first, so once an error code is set they do nothing or
 * return empty values; the integer readers do not check it.
 */
#include "framework/tvobject_stream.h"

#include "framework/tvobject_codepage.h"
#include "framework/tvobject_registry.h"
#include "framework/tvobject_streamable.h"
#include "framework/vek_msg.h"

#include <algorithm>
#include <array>

namespace framework {
namespace {

// Objects nested deeper than this cannot come from a sound file; the limit
// keeps a crafted file from exhausting the stack.
constexpr int kMaxObjectDepth = 100;
// Long strings grow by this much at a time, so a false length costs no more
// than the bytes actually there.
constexpr std::int32_t kLongStringChunk = 65536;

} // namespace

void tTVStream::SetSize(std::int32_t) {}

std::int32_t tTVStream::Size() {
    // Seek(0, 1) reports the position without moving. Seeking to the end gives the size, and the
    // old position is then restored.
    const std::int32_t position = Seek(0, 1);
    const std::int32_t size = Seek(0, 2);
    Seek(position, 0);
    return size;
}

std::int32_t tTVStream::BytesLeft() {
    const std::int32_t position = Position();
    const std::int32_t size = Size();
    // Example: position 10 with size 4 gives 0 rather than -6.
    return position < 0 || size <= position ? 0 : size - position;
}

std::int16_t tTVStream::Status() const {
    return status_;
}

void tTVStream::Error(std::int16_t code, std::int16_t info) {
    status_ = code;
    ErrorInfo = info;
}

std::unique_ptr<tStreamable> tTVStream::Get() {
    if (Status() != StreamOk)
        return nullptr;
    const std::uint16_t id = ReadUInt16();
    // Put writes ID 0 for a null object, so 0 reads back as nullptr without setting an error.
    if (id == 0)
        return nullptr;
    const StreamClassRecord* record = FindStreamClass(id, true);
    if (!record) {
        // ErrorInfo is passed back unchanged; only the status code changes.
        Error(StreamUnregisteredClass, ErrorInfo);
        ShowErrorMessage("Get mit nicht registriertem Object (ID:" + std::to_string(id) + ")!");
        return nullptr;
    }
    // Nested Gets come from loaders that read child objects. The counter bounds that recursion,
    // and going past the limit is reported as a short read.
    if (getDepth_ >= kMaxObjectDepth) {
        Error(StreamReadShort, ErrorInfo);
        return nullptr;
    }
    ++getDepth_;
    // The guard lowers the depth even when the loader throws, so a failed load does not leave the
    // counter raised for the next Get.
    struct DepthGuard {
        int& depth;
        ~DepthGuard() { --depth; }
    } guard{getDepth_};
    return record->Loader(*this);
}

void tTVStream::Put(const tStreamable* object) {
    if (Status() != StreamOk)
        return;
    WriteUInt16(object ? object->ClassID() : 0);
    if (object)
        object->Store(*this);
}

PString tTVStream::ReadStr() {
    if (Status() != StreamOk)
        return PString();
    // A length byte of 0 reads back as the empty reference, not as the shared empty string that
    // NewStr("") gives.
    const std::uint8_t length = ReadByte();
    if (length == 0)
        return PString();
    std::array<char, kShortStringMax> buffer{};
    // The buffer holds 255 bytes, the most a length byte can ask for. After a short read only the
    // bytes received are kept, and max turns a negative result into 0.
    const std::int32_t got = std::max(Read(buffer.data(), length), 0);
    std::string text(buffer.data(), static_cast<std::size_t>(got));
    if (ConvertStrings)
        for (char& c : text)
            c = static_cast<char>(StreamToWindows(static_cast<unsigned char>(c)));
    return NewStr(text);
}

void tTVStream::WriteStr(const PString& reference) {
    if (Status() != StreamOk)
        return;
    // The text has at most 255 characters, so its length fits the one-byte prefix. The conversion
    // loop starts at index 1 so that the prefix itself is not converted.
    std::string bytes(1, static_cast<char>(reference.Length()));
    bytes += reference.Text();
    if (ConvertStrings)
        for (std::size_t i = 1; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(WindowsToStream(static_cast<unsigned char>(bytes[i])));
    Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

void tTVStream::ReadLongStr(std::string& text) {
    text.clear();
    if (Status() != StreamOk)
        return;
    // A zero or negative length gives an empty text. The text grows one 64 KiB chunk at a time: a
    // claimed length of 1,000,000 with only 100 bytes present grows the string by one chunk,
    // receives 100 bytes, trims to 100 and stops.
    std::int32_t remaining = ReadInt32();
    while (remaining > 0) {
        const std::int32_t chunk = std::min(remaining, kLongStringChunk);
        const std::size_t old = text.size();
        text.resize(old + static_cast<std::size_t>(chunk));
        const std::int32_t got = std::max(Read(text.data() + old, chunk), 0);
        text.resize(old + static_cast<std::size_t>(got));
        if (got < chunk)
            return;
        remaining -= chunk;
    }
}

void tTVStream::WriteLongStr(const std::string& text) {
    if (Status() != StreamOk)
        return;
    const auto length = static_cast<std::int32_t>(text.size());
    WriteInt32(length);
    // A zero length writes only the 4-byte count.
    if (length >= 1)
        Write(text.data(), length);
}

std::uint32_t tTVStream::ReadLittleEndian(int bytes) {
    std::array<unsigned char, 4> buffer{};
    Read(buffer.data(), bytes);
    std::uint32_t value = 0;
    // Bytes are combined from the highest index down, so the buffer {0x34, 0x12} gives 0x1234.
    // Bytes that a short read did not fill stay zero from the initialisation.
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | buffer[static_cast<std::size_t>(i)];
    return value;
}

void tTVStream::WriteLittleEndian(std::uint32_t value, int bytes) {
    std::array<unsigned char, 4> buffer{};
    // Byte i takes bits 8i to 8i+7 of the value, lowest byte first.
    for (int i = 0; i < bytes; ++i)
        buffer[static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    Write(buffer.data(), bytes);
}

std::uint8_t tTVStream::ReadByte() {
    return static_cast<std::uint8_t>(ReadLittleEndian(1));
}

std::int16_t tTVStream::ReadInt16() {
    // The cast reinterprets the 16-bit pattern as a signed value, so 0xFFFF reads as -1.
    return static_cast<std::int16_t>(ReadLittleEndian(2));
}

std::uint16_t tTVStream::ReadUInt16() {
    return static_cast<std::uint16_t>(ReadLittleEndian(2));
}

std::int32_t tTVStream::ReadInt32() {
    return static_cast<std::int32_t>(ReadLittleEndian(4));
}

void tTVStream::WriteByte(std::uint8_t value) {
    WriteLittleEndian(value, 1);
}

void tTVStream::WriteInt16(std::int16_t value) {
    WriteLittleEndian(static_cast<std::uint16_t>(value), 2);
}

void tTVStream::WriteUInt16(std::uint16_t value) {
    WriteLittleEndian(value, 2);
}

void tTVStream::WriteInt32(std::int32_t value) {
    WriteLittleEndian(static_cast<std::uint32_t>(value), 4);
}

} // namespace framework

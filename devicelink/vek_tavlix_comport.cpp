/*
 * Sends local files to a device over the Tavlix link, built on the block exchange of
 * TKelvorComPort. SendFile runs the full sequence: a command record, the target name, an optional
 * device answer, size and date words, the file data in BlockSize packets and a two-byte success
 * word. SendFileData sends just the data. Each packet goes through SendPacket, which offsets block
 * status codes by kTavlixBlockBase and records cancellations in Aborted. Failures store a message
 * in LastError through SetError. LocalFile holds the open descriptor, the size and the packed date
 * of the file being sent.
 */
#include "devicelink/vek_tavlix_comport.h"

#include "framework/date_time.h"
#include "framework/file_io.h"
#include "framework/message_pump.h"
#include "framework/win1252.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace devicelink {
namespace {

const char* const kCommandWord = "\x08Kommando";
constexpr uint16_t kCommandWordSize = 9;
// The block exchange addresses at most 32768 bytes.
constexpr int32_t kLargestBlock = 32768;

void PutLe32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

// A block is a command only when its length is exactly kCommandRecordSize and it starts with the
// nine bytes of the command word; the code follows little-endian in bytes 9 and 10.
bool IsCommand(const uint8_t* block, uint16_t length, uint16_t& code) {
    if (length != kCommandRecordSize || std::memcmp(block, kCommandWord, kCommandWordSize) != 0)
        return false;
    code = static_cast<uint16_t>(block[9] | (block[10] << 8));
    return true;
}

// The local file of a transfer, opened for reading.
class tTavlixComport::LocalFile {
public:
    explicit LocalFile(const std::filesystem::path& path) : Path(path) {
        // A pipe put where the file was listed would block the open for good.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat info {};
        // Anything but a regular file, or a file beyond the int32 range, closes the descriptor and
        // leaves Size and DosTime at zero.
        if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_size > std::numeric_limits<int32_t>::max()) {
            Close();
            return;
        }
        Size = static_cast<int32_t>(info.st_size);
        DosTime = framework::PackDosDateTimeOrNow(info.st_mtim.tv_sec);
    }
    ~LocalFile() { Close(); }
    LocalFile(const LocalFile&) = delete;
    LocalFile& operator=(const LocalFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }

    // Reads until n bytes or the end of the file; -1 on a read error.
    int64_t Read(uint8_t* data, size_t n) {
        size_t got = 0;
        while (got < n) {
            const ssize_t count = ::read(fd_, data + got, n - got);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                return -1;
            if (count == 0)
                break;
            got += static_cast<size_t>(count);
        }
        return static_cast<int64_t>(got);
    }

    const std::filesystem::path Path;
    int32_t Size = 0;
    uint32_t DosTime = 0;

private:
    void Close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    int fd_ = -1;
};

tTavlixComport::tTavlixComport(std::unique_ptr<SerialLibrary> library)
    : TKelvorComPort(std::move(library)) {}

void tTavlixComport::SetActive(bool active) {
    active_ = active;
    SetConnected(active);
}

// A block status such as kChecksumFailure (5) comes back as kTavlixBlockBase + 5; an inactive link
// returns before Aborted is touched.
int tTavlixComport::SendPacket(const uint8_t* data, uint16_t length) {
    if (!active_)
        return kLinkInactive;
    const int code = SendBlock(data, length);
    Aborted = code == kBlockCancelled;
    return code == kBlockOk ? 0 : kTavlixBlockBase + code;
}

int tTavlixComport::ReceivePacket(uint8_t* buffer, uint16_t& length) {
    if (!active_)
        return kLinkInactive;
    const int code = ReceiveBlock(buffer, length);
    Aborted = code == kBlockCancelled;
    return code == kBlockOk ? 0 : kTavlixBlockBase + code;
}

int tTavlixComport::SendCommand(uint16_t code) {
    uint8_t record[kCommandRecordSize];
    std::memcpy(record, kCommandWord, kCommandWordSize);
    record[9] = static_cast<uint8_t>(code);
    record[10] = static_cast<uint8_t>(code >> 8);
    return SendPacket(record, kCommandRecordSize);
}

void tTavlixComport::SetError(const std::string& text, int code) {
    // A cancellation keeps the text alone; any other code is appended as an unsigned 16-bit
    // number.
    if (code == kTavlixBlockBase + kBlockCancelled)
        LastError = text;
    else
        LastError = text + " (Fehler: " + std::to_string(static_cast<uint16_t>(code)) + ")";
}

int tTavlixComport::LocalFileFailure(const std::string& text, const LocalFile& file) {
    SetError(framework::Win1252(text + " \"") + framework::FileNameText(file.Path) + "\"",
             kLocalFileFailure);
    return kLocalFileFailure;
}

int tTavlixComport::SendData(LocalFile& file, std::vector<uint8_t>& buffer,
                             tCopyWindow& copyWindow) {
    int result = 0;
    copyWindow.StartAction("Senden...", file.Size);
    int64_t sent = 0;
    bool filled = true;
    while (copyWindow.NotCancelled() && result == 0 && filled) {
        // Never more than announced: a file that grew meanwhile must not overrun the device.
        const auto wanted = static_cast<size_t>(
            std::min<int64_t>(static_cast<int64_t>(buffer.size()), file.Size - sent));
        const int64_t count = file.Read(buffer.data(), wanted);
        // A short read before the announced size is reached means the file shrank or failed to
        // read, and this aborts the transfer.
        if (count < 0 || (static_cast<size_t>(count) < wanted && sent + count < file.Size)) {
            result = LocalFileFailure("Fehler beim Lesen der Datei", file);
            break;
        }
        // Only a full buffer keeps the loop going: with Size 8192 and a 4096-byte buffer, a third
        // pass asks for 0 bytes, reads 0, sends nothing and ends.
        filled = static_cast<size_t>(count) == buffer.size();
        sent += count;
        if (count > 0)
            result = SendPacket(buffer.data(), static_cast<uint16_t>(count));
        copyWindow.Advance(static_cast<int32_t>(count), true);
        if (result != 0)
            SetError("Fehler beim Senden eines Blocks", result);
    }
    copyWindow.EndAction();
    return result;
}

int tTavlixComport::SendFile(const std::filesystem::path& path, const std::string& targetName,
                             bool ask, tCopyWindow& copyWindow) {
    // BlockSize is clamped to 1..32768, so a zero or negative setting still yields a one-byte
    // buffer.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::clamp(BlockSize, 1, kLargestBlock)));
    LocalFile file(path);
    int result = 0;
    if (!file.IsOpen())
        result = LocalFileFailure("Fehler beim Öffnen der Datei", file);

    if (result == 0) {
        result = SendCommand(kCmdFileFollows);
        if (result != 0)
            SetError("Fehler beim Senden des Kommandos", result);
    }
    if (result == 0) {
        // The name goes out as a length byte followed by at most 255 characters; longer names are
        // cut.
        const size_t length = std::min<size_t>(targetName.size(), 255);
        std::vector<uint8_t> name{static_cast<uint8_t>(length)};
        name.insert(name.end(), targetName.begin(), targetName.begin() + length);
        result = SendPacket(name.data(), static_cast<uint16_t>(name.size()));
        if (result != 0)
            SetError("Fehler beim Senden des Zielnamens", result);
    }

    // wanted stays true unless the device is asked and declines.
    bool wanted = true;
    if (ask && result == 0) {
        uint8_t answer[kCommandRecordSize] = {};
        uint16_t length = kCommandRecordSize;
        uint16_t code = 0;
        // A failed receive, or any answer other than kCmdSendFile, means the device skips the
        // file; result stays 0.
        wanted = ReceivePacket(answer, length) == 0 && IsCommand(answer, length, code) &&
                 code == kCmdSendFile;
    }

    uint8_t word[4];
    if (result == 0 && wanted) {
        framework::Pump().PauseTicks(1);
        PutLe32(word, static_cast<uint32_t>(file.Size));
        result = SendPacket(word, 4);
        if (result != 0)
            SetError(framework::Win1252("Fehler beim Senden der Dateigröße"), result);
    } else if (result == 0 && copyWindow.NotCancelled()) {
        copyWindow.AdvanceOverall(file.Size, true); // the device skips it
    }
    if (result == 0 && wanted) {
        PutLe32(word, file.DosTime);
        result = SendPacket(word, 4);
        if (result != 0)
            SetError("Fehler beim Senden des Datums", result);
    }

    if (copyWindow.NotCancelled() && result == 0 && wanted && file.Size > 0)
        result = SendData(file, buffer, copyWindow);

    if (copyWindow.NotCancelled() && result == 0 && wanted) {
        // A received success word is read as a signed 16-bit value and becomes the return value,
        // so a nonzero device answer also marks the copy window as failed.
        uint8_t success[2] = {};
        uint16_t length = 2;
        result = ReceivePacket(success, length);
        if (result != 0)
            SetError("Fehler beim Empfangen der Erfolgsmeldung", result);
        else
            result = static_cast<int16_t>(success[0] | (success[1] << 8));
    }

    if (result != 0)
        copyWindow.Result = -1;
    return result;
}

int tTavlixComport::SendFileData(const std::filesystem::path& path, tCopyWindow& copyWindow) {
    std::vector<uint8_t> buffer(static_cast<size_t>(std::clamp(BlockSize, 1, kLargestBlock)));
    LocalFile file(path);
    // Unlike SendFile, nothing precedes the data: no command, name, size or date is sent.
    int result = 0;
    if (!file.IsOpen())
        result = LocalFileFailure("Fehler beim Öffnen der Datei", file);
    else if (copyWindow.NotCancelled() && file.Size > 0)
        result = SendData(file, buffer, copyWindow);
    if (result != 0)
        copyWindow.Result = -1;
    return result;
}

} // namespace devicelink

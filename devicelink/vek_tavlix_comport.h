#pragma once

#include "devicelink/copy_window.h"
#include "devicelink/vek_port.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace devicelink {

// TAVLIX status codes: 0 success, 1000 + the block status of a failed block,
// kLinkInactive, a device's success word (SendFile), kLocalFileFailure.
constexpr int kTavlixBlockBase = 1000;
constexpr int kLinkInactive = 2000;
// The local file could not be opened or read. It lies above every signed
// 16-bit success word a device can send, so no device answer equals it.
constexpr int kLocalFileFailure = 40000;

// TAVLIX command codes.
constexpr uint16_t kCmdIdentify = 5000;
constexpr uint16_t kCmdFileFollows = 5110;
constexpr uint16_t kCmdInstallation = 5112;
constexpr uint16_t kCmdAccepted = 5113;
constexpr uint16_t kCmdInstallationComplete = 5114;
constexpr uint16_t kCmdSendFile = 5115;
constexpr uint16_t kCmdRefused = 5119;

constexpr uint16_t kCommandRecordSize = 11;

// True when the block is a command record; its code then goes to code.
bool IsCommand(const uint8_t* block, uint16_t length, uint16_t& code);

// The device port with the TAVLIX packet layer, the command record and the
// two ways of sending one file.
class tTavlixComport : public TKelvorComPort {
public:
    explicit tTavlixComport(std::unique_ptr<SerialLibrary> library);

    bool Active() const { return active_; }
    // Also drives DTR.
    void SetActive(bool active);

    // Results: a TAVLIX status code.
    int SendPacket(const uint8_t* data, uint16_t length);
    int ReceivePacket(uint8_t* buffer, uint16_t& length);
    int SendCommand(uint16_t code);

    void SetError(const std::string& text, int code);

    // The old way: command, target name, the device's wish, size, date,
    // data blocks, success word. Returns a status code or the device's
    // success word taken as signed.
    int SendFile(const std::filesystem::path& path, const std::string& targetName, bool ask,
                 tCopyWindow& copyWindow);
    // The new way: the data blocks only.
    int SendFileData(const std::filesystem::path& path, tCopyWindow& copyWindow);

    int32_t BlockSize = 2048;
    std::string LastError; // Windows-1252
    bool Aborted = false;  // the last packet operation was cancelled

private:
    class LocalFile;
    int SendData(LocalFile& file, std::vector<uint8_t>& buffer, tCopyWindow& copyWindow);
    int LocalFileFailure(const std::string& text, const LocalFile& file);

    bool active_ = false;
};

} // namespace devicelink

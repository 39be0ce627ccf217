#pragma once

#include "devicelink/serial_library.h"
#include "framework/realtime_pump.h"
#include "framework/virtual_pump.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace devicelink {

using Bytes = std::vector<uint8_t>;

enum class DeviceFamily {
    Periblock, // PERIBLOCK up to 2002
    Vestrano,  // PERIBLOCK from 2002 and VESTRANO
};

// How the simulated device behaves. Blocks, data blocks and confirmations
// are counted over the device's whole life, across sessions; files per
// installation.
struct DeviceScenario {
    DeviceFamily Family = DeviceFamily::Vestrano;
    // The identifier and protocol version of its handshake reply.
    uint16_t AnswerIdent = 256;
    uint16_t AnswerVersion = 0x301;
    // Answers an installation with 5119 instead of 5113.
    bool Refuse = false;
    // Sends busy commands for this long before deciding.
    int BusySeconds = 0;
    // Files (counted from 0 in the order announced) the device does not
    // want: a 0 in the answer of the new protocol, another command than 5115
    // in the old one. Every other file is wanted.
    std::set<int> SkippedFiles;
    // Answers the k-th data block (counted from 1) with a wrong checksum; 0: never.
    int BadChecksumAtDataBlock = 0;
    // Two-letter confirmations (counted from 0) that say "NO" instead of "OK".
    std::set<int> NoConfirmations;
    // The word that ends each file (old protocol: success word; new: the file's confirmation).
    int16_t SuccessWord = 0;
    // Takes no part in any block after this many (both directions); -1: never silent.
    int SilentAfterBlocks = -1;
    // Keeps its DTR low, so that the PC reads DSR low.
    bool DsrOff = false;
    // Delay before each own line change, each checksum and each block the device sends.
    uint64_t TurnaroundMs = 0;
};

struct ReceivedFile {
    std::string Name;
    int32_t Size = 0;
    uint32_t DosTime = 0;
    Bytes Data;
    bool Confirmed = false; // the device sent its success word / confirmation
};

// What the device received.
struct DeviceRecord {
    Bytes HandshakeRequest;
    // The announcement: old protocol blocks, or the fields of the header.
    std::string Description;
    std::string Directory;
    std::string MainFile;
    int32_t TotalBytes = 0;
    int16_t FileCount = 0;
    Bytes Header; // new protocol, as received
    std::vector<ReceivedFile> Files;
    std::vector<uint16_t> Commands; // in order
    std::vector<Bytes> Blocks;      // every block it took ("OK"), in order
    int32_t Baud = 0;               // its line's rate now
    // What the PC sent against the protocol (a field, a size or a block out
    // of place), one line each; a sound run leaves it empty.
    std::vector<std::string> Violations;
};

// The device side of the TAVLIX protocols on the far end of a serial line:
// block exchange, identification, handshake record, both installation
// sequences. It reacts to the line through the serial seam, so any end
// serves (a virtual null-modem, an RFC 2217 server's port). Step() runs it
// cooperatively: as a peer of a VirtualPump, or inside DeviceSimulatorThread.
class DeviceSimulator : public framework::SimulatedPeer {
public:
    // Opens the line if needed; DTR goes high unless the scenario says DsrOff.
    explicit DeviceSimulator(SerialLibrary& line, DeviceScenario scenario = {});
    ~DeviceSimulator() override;
    DeviceSimulator(const DeviceSimulator&) = delete;
    DeviceSimulator& operator=(const DeviceSimulator&) = delete;

    bool Step(uint64_t nowMs) override;
    std::optional<uint64_t> NextDueMs() const override;

    // Read it while the device is not running (on its thread: after stopping it).
    const DeviceRecord& Record() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// A device on a thread of its own against real time, for the demo and the
// device server. It keeps a pump of its own and opens the line under it, so
// that every change of the line wakes this thread and no other pump is
// touched from it.
class DeviceSimulatorThread {
public:
    DeviceSimulatorThread(SerialLibrary& line, DeviceScenario scenario = {});
    // Stops the device and closes its line.
    ~DeviceSimulatorThread();
    DeviceSimulatorThread(const DeviceSimulatorThread&) = delete;
    DeviceSimulatorThread& operator=(const DeviceSimulatorThread&) = delete;

    // Stops the thread; the device no longer answers, its record may be read.
    void Stop();
    const DeviceRecord& Record() const { return device_->Record(); }

private:
    void Run();

    SerialLibrary& line_;
    framework::RealTimePump pump_;
    std::unique_ptr<DeviceSimulator> device_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace devicelink

#pragma once

#include "devicelink/serial_library.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace devicelink {

// Block status codes.
enum BlockStatus : int {
    kBlockOk = 0,
    kReceiveTimeout = 2,  // the expected bytes did not arrive within one period
    kOutputTimeout = 3,   // the output did not drain or make room within a period
    kChecksumFailure = 5, // checksums differ, or the answer was neither "OK" nor "BK"
    kNotReady = 6,        // CTS did not rise, or was low at the start
    kBlockTooLong = 7,    // announced length above the capacity, or input overflow
    kReceiveRelease = 11, // after receiving, CTS did not drop in time
    kSendRelease = 12,    // after sending, CTS did not drop in time
    kOverrunError = 13,
    kParityError = 14,
    kFramingError = 15,
    kBlockCancelled = 214, // cancel request, "BK" answer or the cancel checksum
};

// The checksum a receiver sends to cancel; real checksums stay far below it.
constexpr uint32_t kCancelChecksum = 0x7F000000;

// For benchmark comparisons only: the block exchange's waits poll their
// condition once per PauseTicks(1), the way the original loops did, instead
// of waking on every change of the line. The periods stay the same. Off by
// default; process-wide.
void SetTickPollingWaits(bool on);

// One block operation as seen by a trace observer.
struct BlockRecord {
    enum Direction { Sent, Received } direction;
    uint16_t length;               // the announced length
    std::span<const uint8_t> data; // the bytes sent or received; valid during the call
    int result;
    uint32_t startTick;
    uint32_t endTick;
};

// The serial port of the device link: a port of the serial library with the
// framed block exchange, the RTS/CTS line handshake and a cancel flag.
// Every operation returns a block status code; exceptions of the serial
// library pass through unchanged.
class TKelvorComPort {
public:
    // Takes the port implementation; the port starts closed, DTR and RTS low.
    explicit TKelvorComPort(std::unique_ptr<SerialLibrary> library);
    virtual ~TKelvorComPort();
    TKelvorComPort(const TKelvorComPort&) = delete;
    TKelvorComPort& operator=(const TKelvorComPort&) = delete;

    SerialLibrary& Library() { return *library_; }

    uint16_t ComNumber() const { return library_->ComNumber(); }
    void SetComNumber(uint16_t number) { library_->SetComNumber(number); }
    int32_t Baud() const { return library_->Baud(); }
    void SetBaud(int32_t baud) { library_->SetBaud(baud); }
    ParityKind Parity() const { return library_->Parity(); }
    void SetParity(ParityKind parity) { library_->SetParity(parity); }
    uint16_t DataBits() const { return library_->DataBits(); }
    void SetDataBits(uint16_t bits) { library_->SetDataBits(bits); }
    uint16_t StopBits() const { return library_->StopBits(); }
    void SetStopBits(uint16_t bits) { library_->SetStopBits(bits); }
    bool Open() const { return library_->IsOpen(); }
    void SetOpen(bool open) { library_->SetOpen(open); }

    // Writing sets DTR; reading gives DSR (false while closed).
    bool Connected() { return library_->DSR(); }
    void SetConnected(bool on) { library_->SetDTR(on); }

    // Sends Length bytes of Data as one block.
    int SendBlock(const uint8_t* Data, uint16_t Length);
    // Receives one block into Data; Length is the capacity in and the
    // announced length out (0 when no length word arrived).
    int ReceiveBlock(uint8_t* Data, uint16_t& Length);

    // Raises RTS for the whole connection; true when CTS came up in time.
    bool RequestLine();
    // Drops RTS at the end of a connection; true when CTS went down in time.
    bool ReleaseLine();

    int SendRaw(const uint8_t* Data, uint16_t Count, bool WaitEmpty);
    int ReceiveRaw(uint8_t* Data, uint16_t Count);

    // Sees every block operation from now on; an empty function stops it.
    void SetBlockTrace(std::function<void(const BlockRecord&)> trace) {
        blockTrace_ = std::move(trace);
    }

    int32_t Tag = 0;
    int32_t timeOut = 10; // seconds per wait period
    bool CancelRequest = false;
    bool LineHandshake = true;
    bool ExtendedProtocol = false;
    uint16_t DeviceIdent = 0;
    uint16_t DeviceVersion = 0;

private:
    // A wait period of timeOut seconds starting now: its end in milliseconds.
    uint64_t PeriodEndMs();
    // Waits one period for CTS to become high or low; true when it did.
    bool WaitForCts(bool high);
    int SendBlockSteps(const uint8_t* Data, uint16_t Length);
    // Length word, data, checksum and acknowledgement of a block going out.
    int SendFrame(const uint8_t* Data, uint16_t Length);
    int ReceiveBlockSteps(uint8_t* Data, uint16_t& Length, uint16_t& received);
    int ReceiveFrame(uint8_t* Data, uint16_t capacity, uint16_t& Length, uint16_t& received);
    int ReadLineErrorCode();
    void Trace(BlockRecord::Direction direction, uint16_t length, const uint8_t* data, size_t count,
               int result, uint32_t startTick);

    std::unique_ptr<SerialLibrary> library_;
    std::function<void(const BlockRecord&)> blockTrace_;
};

} // namespace devicelink

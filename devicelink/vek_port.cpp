/*
 * Implements the framed block exchange of TKelvorComPort over the serial library. A block goes out
 * as a little-endian length word followed by the data in chunks the size of the output buffer. The
 * receiver then answers with a four-byte checksum (the length plus the byte sum), and the sender
 * replies "OK", "BK" or "NO"; ReceiveFrame is the mirror image of this. SendBlock and ReceiveBlock
 * wrap the frame with the optional RTS/CTS handshake, the cancel flag and a trace call. Every wait
 * takes its end from PeriodEndMs and goes through WaitDispatching, which a process-wide flag
 * switches to polling once per tick.
 */
#include "devicelink/vek_port.h"

#include "framework/clock.h"
#include "framework/vek_log.h"

#include <algorithm>
#include <atomic>
#include <numeric>

namespace devicelink {
namespace {
using framework::Pump;

// A line wait polls without dispatching while at most one whole second has
// elapsed, i.e. for its first 28 ticks.
constexpr uint32_t kQuietLineTicks = 28;
static_assert(framework::ElapsedSeconds(kQuietLineTicks - 1) == 1 &&
              framework::ElapsedSeconds(kQuietLineTicks) == 2);

constexpr uint8_t kOk[2] = {'O', 'K'};
constexpr uint8_t kBreak[2] = {'B', 'K'};
constexpr uint8_t kNo[2] = {'N', 'O'};

// Adds the bytes as unsigned values into 32 bits, so 0xFF and 0x01 give 256.
uint32_t Sum(const uint8_t* data, size_t count) {
    return std::accumulate(data, data + count, uint32_t{0});
}

bool Is(const uint8_t (&answer)[2], const uint8_t (&word)[2]) {
    return answer[0] == word[0] && answer[1] == word[1];
}

std::atomic<bool> tickPollingWaits{false};

// Waits, dispatching messages, until the condition holds or the period ends.
bool WaitDispatching(const std::function<bool()>& condition, uint64_t periodEndMs) {
    auto& pump = Pump();
    // A pending quit message ends every pause at once: polling would spin, so
    // the rest of the period is waited for as usual.
    if (tickPollingWaits)
        while (!condition() && pump.NowMs() < periodEndMs && !pump.QuitPending())
            pump.PauseTicks(1);
    // In either mode WaitUntil has the last word, testing the condition against whatever remains
    // of the period.
    return pump.WaitUntil(condition, periodEndMs, true);
}
} // namespace

void SetTickPollingWaits(bool on) {
    tickPollingWaits = on;
}

TKelvorComPort::TKelvorComPort(std::unique_ptr<SerialLibrary> library)
    : library_(std::move(library)) {
    framework::LogLine("\xB7 tKelvorComPort.Create ...", framework::LogBegin);
    SetConnected(false);
    timeOut = 10;
    LineHandshake = true;
    library_->SetDTR(false);
    library_->SetRTS(false);
    framework::LogLine("\xB7 ... tKelvorComPort.Create", framework::LogEnd);
}

TKelvorComPort::~TKelvorComPort() = default;

uint64_t TKelvorComPort::PeriodEndMs() {
    // A negative timeOut clamps to zero ticks: at tick 100 the period then ends at MsOfTick(101).
    const int64_t ticks = std::max<int64_t>(framework::PeriodTicks(timeOut), 0);
    // The period is over once the tick count has passed its start plus its length.
    return framework::MsOfTick(Pump().Ticks() + static_cast<uint64_t>(ticks) + 1);
}

bool TKelvorComPort::WaitForCts(bool high) {
    auto& pump = Pump();
    const uint64_t periodEnd = PeriodEndMs();
    // Taking the earlier of the two ends keeps the quiet phase inside the period; only what
    // remains after it is waited for while dispatching.
    const uint64_t quietEnd = framework::MsOfTick(pump.Ticks() + kQuietLineTicks);
    auto reached = [&] { return library_->CTS() == high; };
    // A quick answer of the device is seen at once; later the window stays responsive.
    if (pump.WaitUntil(reached, std::min(quietEnd, periodEnd), false))
        return true;
    return WaitDispatching(reached, periodEnd);
}

int TKelvorComPort::SendRaw(const uint8_t* Data, uint16_t Count, bool WaitEmpty) {
    // With WaitEmpty the whole output buffer must be free, i.e. everything queued has left;
    // otherwise room for Count bytes is enough. Count must therefore not exceed kOutSize, or the
    // wait can only time out.
    const size_t needed = WaitEmpty ? SerialLibrary::kOutSize : Count;
    // A new period starts whenever the free room moves.
    size_t noted = library_->OutFree();
    uint64_t periodEnd = PeriodEndMs();
    while (noted < needed &&
           WaitDispatching([&] { return library_->OutFree() != noted; }, periodEnd)) {
        noted = library_->OutFree();
        periodEnd = PeriodEndMs();
    }
    // The loop ends either with enough room or after a full period without movement; only the live
    // free count decides which of the two it was.
    if (library_->OutFree() < needed)
        return kOutputTimeout;
    library_->Queue(Data, Count);
    return kBlockOk;
}

int TKelvorComPort::ReceiveRaw(uint8_t* Data, uint16_t Count) {
    // Drain the output first; a new period starts whenever the count moves.
    size_t noted = library_->OutCount();
    uint64_t periodEnd = PeriodEndMs();
    while (noted > 0 && WaitDispatching([&] { return library_->OutCount() != noted; }, periodEnd)) {
        noted = library_->OutCount();
        periodEnd = PeriodEndMs();
    }
    if (library_->OutCount() > 0)
        return kOutputTimeout;

    // The arrival wait never restarts its period.
    if (!WaitDispatching([&] { return library_->InCount() >= Count; }, PeriodEndMs()))
        return kReceiveTimeout;
    // Line errors are read only after the bytes are taken, so a block with a parity error still
    // hands over its data.
    library_->Take(Data, Count);
    return ReadLineErrorCode();
}

// Break and no error both yield kBlockOk; every other line error maps to its own status code.
int TKelvorComPort::ReadLineErrorCode() {
    switch (library_->TakeLineError()) {
    case LineError::Overflow:
        return kBlockTooLong;
    case LineError::Overrun:
        return kOverrunError;
    case LineError::Parity:
        return kParityError;
    case LineError::Framing:
        return kFramingError;
    case LineError::Break:
    case LineError::None:
        break;
    }
    return kBlockOk;
}

// CTS is tested after the pause, and the buffers are flushed only when it came up; CTS falling
// during the pause still yields false.
bool TKelvorComPort::RequestLine() {
    library_->SetRTS(true);
    WaitForCts(true);
    if (library_->CTS()) {
        library_->FlushIn();
        library_->FlushOut();
        Pump().PauseTicks(18);
    }
    return library_->CTS();
}

// Unlike RequestLine, the 18-tick pause comes before the RTS change.
bool TKelvorComPort::ReleaseLine() {
    Pump().PauseTicks(18);
    library_->SetRTS(false);
    WaitForCts(false);
    return !library_->CTS();
}

// Traces the full Length of Data whatever the outcome, with the start tick taken before any wait.
int TKelvorComPort::SendBlock(const uint8_t* Data, uint16_t Length) {
    const uint32_t startTick = Pump().Ticks();
    const int result = SendBlockSteps(Data, Length);
    Trace(BlockRecord::Sent, Length, Data, Length, result, startTick);
    return result;
}

int TKelvorComPort::SendBlockSteps(const uint8_t* Data, uint16_t Length) {
    // The pending line error is taken here and its value dropped before the block starts.
    library_->TakeLineError();
    if (LineHandshake) {
        library_->SetRTS(true);
        WaitForCts(true);
    }
    int result = kNotReady;
    // Without the line handshake CTS must already be high; otherwise the block fails with
    // kNotReady and nothing is sent.
    if (library_->CTS()) {
        result = SendFrame(Data, Length);
        if (LineHandshake) {
            library_->SetRTS(false);
            if (result == kBlockOk) {
                if (!WaitForCts(false))
                    result = kSendRelease;
                Pump().PauseTicks(1);
            }
        }
    }
    // Any failure leaves RTS low, also when LineHandshake is off.
    if (result != kBlockOk)
        library_->SetRTS(false);
    // A cancel request only replaces success: a block that failed keeps its own code.
    if (CancelRequest && result == kBlockOk)
        result = kBlockCancelled;
    return result;
}

int TKelvorComPort::SendFrame(const uint8_t* Data, uint16_t Length) {
    // The checksum starts at the length: three data bytes 1, 2, 3 give 3 + 6 = 9, which the
    // receiver sends back as 09 00 00 00.
    uint32_t checksum = Length;
    const uint8_t lengthBytes[2] = {static_cast<uint8_t>(Length & 0xFF),
                                    static_cast<uint8_t>(Length >> 8)};
    int result = SendRaw(lengthBytes, 2, false);
    // Chunks never exceed kOutSize, which SendRaw needs in order to ever find room.
    for (uint16_t offset = 0; result == kBlockOk && offset < Length;) {
        const auto chunk = static_cast<uint16_t>(
            std::min<size_t>(SerialLibrary::kOutSize, size_t{Length} - offset));
        result = SendRaw(Data + offset, chunk, false);
        if (result == kBlockOk) {
            checksum += Sum(Data + offset, chunk);
            offset = static_cast<uint16_t>(offset + chunk);
        }
    }
    if (result != kBlockOk)
        return result;

    uint8_t answer[4] = {};
    result = ReceiveRaw(answer, 4);
    if (result != kBlockOk)
        return result;
    const uint32_t received =
        answer[0] | answer[1] << 8 | answer[2] << 16 | static_cast<uint32_t>(answer[3]) << 24;
    if (received == checksum)
        return SendRaw(CancelRequest ? kBreak : kOk, 2, false);
    if (received == kCancelChecksum) {
        SendRaw(kBreak, 2, false);
        return kBlockCancelled;
    }
    SendRaw(kNo, 2, false);
    return kChecksumFailure;
}

int TKelvorComPort::ReceiveBlock(uint8_t* Data, uint16_t& Length) {
    const uint32_t startTick = Pump().Ticks();
    uint16_t received = 0;
    const int result = ReceiveBlockSteps(Data, Length, received);
    Trace(BlockRecord::Received, Length, Data, received, result, startTick);
    return result;
}

int TKelvorComPort::ReceiveBlockSteps(uint8_t* Data, uint16_t& Length, uint16_t& received) {
    // Length is cleared first, so a failure before the length word arrives reports 0; received
    // counts only the bytes stored in Data.
    const uint16_t capacity = Length;
    Length = 0;
    library_->TakeLineError();
    if (LineHandshake)
        WaitForCts(true);
    int result = kNotReady;
    // With CTS low, RTS is dropped and the block ends with kNotReady without reading anything.
    if (!library_->CTS()) {
        library_->SetRTS(false);
    } else {
        // RTS rises only after CTS was seen high, the reverse of the order used when sending.
        if (LineHandshake)
            library_->SetRTS(true);
        result = ReceiveFrame(Data, capacity, Length, received);
        if (LineHandshake) {
            library_->SetRTS(false);
            if (result == kBlockOk) {
                if (!WaitForCts(false))
                    result = kReceiveRelease;
                Pump().PauseTicks(1);
            }
        }
    }
    if (CancelRequest && result == kBlockOk)
        result = kBlockCancelled;
    return result;
}

int TKelvorComPort::ReceiveFrame(uint8_t* Data, uint16_t capacity, uint16_t& Length,
                                 uint16_t& received) {
    uint8_t lengthBytes[2] = {};
    int result = ReceiveRaw(lengthBytes, 2);
    // A line error still leaves the taken length word in place.
    Length = static_cast<uint16_t>(lengthBytes[0] | lengthBytes[1] << 8);
    if (result != kBlockOk)
        return result;
    if (Length > capacity)
        return kBlockTooLong; // the data stay unread
    uint32_t checksum = Length;
    // Chunks are capped at kInSize. For Length 2 with bytes 0x10 and 0x20 the checksum is 2 + 16 +
    // 32 = 50, sent as 50, 0, 0, 0.
    while (result == kBlockOk && received < Length) {
        const auto chunk = static_cast<uint16_t>(
            std::min<size_t>(SerialLibrary::kInSize, size_t{Length} - received));
        result = ReceiveRaw(Data + received, chunk);
        if (result == kBlockOk) {
            checksum += Sum(Data + received, chunk);
            received = static_cast<uint16_t>(received + chunk);
        }
    }
    if (result != kBlockOk)
        return result;

    // Cancelling replaces the checksum with kCancelChecksum, which SendFrame on the other side
    // recognises and answers with "BK".
    const bool cancelling = CancelRequest;
    if (cancelling)
        checksum = kCancelChecksum;
    // Each checksum byte leaves only once the output buffer is empty.
    for (int shift = 0; shift < 32; shift += 8) {
        const auto byte = static_cast<uint8_t>(checksum >> shift);
        result = SendRaw(&byte, 1, true);
        if (result != kBlockOk)
            return result;
    }
    uint8_t answer[2] = {};
    result = ReceiveRaw(answer, 2);
    if (result != kBlockOk)
        return result;
    if (Is(answer, kOk))
        return kBlockOk;
    // While cancelling, any answer other than "OK" counts as a cancellation, even "NO".
    if (Is(answer, kBreak) || cancelling)
        return kBlockCancelled;
    return kChecksumFailure;
}

void TKelvorComPort::Trace(BlockRecord::Direction direction, uint16_t length, const uint8_t* data,
                           size_t count, int result, uint32_t startTick) {
    if (!blockTrace_)
        return;
    // A null data pointer yields an empty span whatever count is passed.
    blockTrace_({direction, length, {data, data ? count : 0}, result, startTick, Pump().Ticks()});
}

} // namespace devicelink

/*
 * Plays the device's side of the serial protocol on a SerialLibrary line. The device's behaviour
 * is one coroutine script: Run loops over sessions, Session dispatches commands to per-command
 * tasks, and these exchange frames through ReceiveBlock and SendBlock down to Take and Queue. The
 * chain parks on a single Wait at a time. Step sets the time, lets RTS follow the PC after the
 * scenario's turnaround, and resumes the script while its wait is over. DeviceScenario shapes
 * answers and injected faults, and DeviceRecord collects blocks, commands, files and violations.
 * DeviceSimulatorThread calls Step on its own pump, sleeping until the line changes or NextDueMs
 * arrives.
 */
#include "devicelink/device_simulator.h"

#include "devicelink/device_checks.h"

#include <algorithm>
#include <array>
#include <coroutine>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <utility>

namespace devicelink {
namespace {

// The device script is written as plain sequential code; these coroutines
// let it stop at every wait and go on when Step() finds the wait over.
template <class T> struct TaskResult {
    // Optional so that T needs no default constructor; co_return fills it and await_resume moves
    // it out.
    std::optional<T> value;
    template <class U> void return_value(U&& v) { value.emplace(std::forward<U>(v)); }
    T Take() { return std::move(*value); }
};
template <> struct TaskResult<void> {
    void return_void() {}
    void Take() {}
};

// Starts suspended: the body runs only when the task is awaited or Start() is called, and the
// owning Task destroys the frame.
template <class T = void> class [[nodiscard]] Task {
public:
    struct promise_type : TaskResult<T> {
        std::exception_ptr error;
        // The coroutine awaiting this one, resumed from final_suspend; the top-level script has
        // none and stops at the no-op coroutine.
        std::coroutine_handle<> continuation;

        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct Final {
            bool await_ready() noexcept { return false; }
            // Symmetric transfer resumes the caller without nesting, so long await chains do not
            // deepen the stack.
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto next = h.promise().continuation)
                    return next;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        Final final_suspend() noexcept { return {}; }
        // The exception is kept and rethrown in the awaiting coroutine's await_resume; this
        // carries SessionEnded from a deep wait up to Run.
        void unhandled_exception() { error = std::current_exception(); }
    };

    explicit Task(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    // The moved-from task gets an empty handle, so only one task destroys the frame.
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    // final_suspend leaves the frame suspended, so it still exists after completion until the
    // owning Task ends.
    ~Task() {
        if (handle_)
            handle_.destroy();
    }

    bool await_ready() const noexcept { return false; }
    // Returning the child's handle starts the child at once, with the caller set as its
    // continuation.
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept {
        handle_.promise().continuation = caller;
        return handle_;
    }
    T await_resume() {
        if (handle_.promise().error)
            std::rethrow_exception(handle_.promise().error);
        return handle_.promise().Take();
    }

    // Used once, by Step, to start the top-level script.
    void Start() { handle_.resume(); }

private:
    std::coroutine_handle<promise_type> handle_;
};

// The PC dropped DTR: the device forgets the session.
struct SessionEnded {};

// kNever as a deadline means no timeout; NextDue leaves such deadlines out.
constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
// The device gives up a block when the PC stays silent this long.
constexpr uint64_t kBlockTimeoutMs = 10000;
// A line the device dropped stays low this long before it rises again, so the PC sees the drop.
constexpr uint64_t kLineGapMs = 10;
// Busy commands follow each other at this pace.
constexpr uint64_t kBusyIntervalMs = 1000;
// The checksum value the PC sends to cancel a block; the device answers "BK" and records no
// violation for it.
constexpr uint32_t kCancelChecksum = 0x7F000000;

constexpr uint16_t kIdentify = 5000;
constexpr uint16_t kFileFollows = 5110;
constexpr uint16_t kInstallation = 5112;
constexpr uint16_t kAccepted = 5113;
constexpr uint16_t kInstallationComplete = 5114;
constexpr uint16_t kSendFile = 5115;
constexpr uint16_t kBusy = 5116; // any code but 5113 and 5119 means "still busy"
constexpr uint16_t kRefused = 5119;

// The new installation's answer: two zero bytes, then one flag per listed file, 1 to send and 0 to
// skip, for up to 256 files.
constexpr size_t kAnswerSize = 258;

// The 9-byte prefix of every command block; a command block is this prefix followed by a 16-bit
// code, 11 bytes in all.
const char* const kCommandWord = "\x08Kommando";

uint32_t Le32(const uint8_t* p) {
    return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The lowest count bytes of value, least significant first.
Bytes Le(uint32_t value, int count) {
    Bytes bytes;
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return bytes;
}

Bytes Text(const char* text) {
    return Bytes(text, text + std::strlen(text));
}

bool StartsAsCommand(const Bytes& block) {
    // Also used to tell a 64-byte handshake record from a command record of the wrong size.
    return block.size() >= 9 && std::memcmp(block.data(), kCommandWord, 9) == 0;
}

std::optional<uint16_t> CommandOf(const Bytes& block) {
    if (block.size() != 11 || !StartsAsCommand(block))
        return std::nullopt;
    return Le16(block.data() + 9);
}

Bytes CommandBlock(uint16_t code) {
    Bytes block(kCommandWord, kCommandWord + 9);
    block.push_back(static_cast<uint8_t>(code));
    block.push_back(static_cast<uint8_t>(code >> 8));
    return block;
}

Bytes ShortString(const std::string& text) {
    Bytes block(text.size() + 1);
    block[0] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), block.begin() + 1);
    return block;
}

std::string FromShortString(const Bytes& block) {
    if (block.empty())
        return {};
    // The length is cut to the bytes the block really holds, so a false length byte cannot read
    // past the block.
    const size_t length = std::min<size_t>(block[0], block.size() - 1);
    return std::string(block.begin() + 1, block.begin() + 1 + static_cast<ptrdiff_t>(length));
}

// Characters of a fixed field up to its first 0.
std::string FromField(const uint8_t* p, size_t size) {
    const auto* end = std::find(p, p + size, uint8_t{0});
    return std::string(p, end);
}

} // namespace

struct DeviceSimulator::Impl {
    SerialLibrary& line;
    DeviceScenario scenario;
    DeviceRecord record;
    // The time of the current Step; every deadline the script sets is counted from it.
    uint64_t now = 0;

    // The one wait the script is stopped at.
    struct Wait {
        Impl& device;
        std::function<bool()> condition;
        uint64_t deadline;
        bool sessionBound;

        // The wait ends on its condition, on its deadline, or, when bound to the session, on the
        // loss of DSR.
        bool Over() const {
            return condition() || device.now >= deadline || (sessionBound && device.SessionLost());
        }
        // A wait that is already over does not park, so the script runs on within the same resume.
        bool await_ready() const { return Over(); }
        // Only one wait is parked at a time, because the script is a single chain of awaits.
        void await_suspend(std::coroutine_handle<> h) {
            device.parked = this;
            device.waiting = h;
        }
        // A lost session throws and unwinds the whole session up to Run; otherwise false means the
        // deadline passed.
        bool await_resume() const {
            if (sessionBound && device.SessionLost())
                throw SessionEnded{};
            return condition();
        }
    };
    // Points at the Wait inside the suspended coroutine's frame; it stays valid until Resume
    // clears it.
    Wait* parked = nullptr;
    std::coroutine_handle<> waiting;
    std::optional<Task<>> script;

    // Line keeping: RTS follows the PC's RTS unless the device holds it for its own block.
    bool holdRts = false;
    // When RTS may next change; kept while the wanted state differs from the line.
    std::optional<uint64_t> rtsDue;

    // Session state.
    int32_t initialBaud = 0;
    bool sessionStarted = false; // a block went through in this session
    bool newProtocol = false;
    bool extended = false;
    bool installing = false; // old protocol: accepted, the end command not yet sent
    int confirmations = 0;
    int blocksDone = 0;
    int dataBlocks = 0;
    // A command that arrived where data was expected; Session handles it next instead of receiving
    // a new block.
    std::optional<Bytes> pendingBlock; // taken during a file, handled by the file loop

    Impl(SerialLibrary& l, DeviceScenario s) : line(l), scenario(std::move(s)) {}

    void Violation(std::string text) { record.Violations.push_back(std::move(text)); }
    size_t DataBlockSize() const { return newProtocol ? kNewDataBlockSize : kOldDataBlockSize; }

    // The PC's DTR and RTS arrive crossed over as the device's DSR and CTS.
    bool SessionLost() { return !line.DSR(); }
    bool PcRts() { return line.CTS(); }

    // Session-bound by default; Run's own waits pass false because they watch the session state
    // itself.
    Wait Until(std::function<bool()> condition, uint64_t deadline, bool sessionBound = true) {
        return Wait{*this, std::move(condition), deadline, sessionBound};
    }
    Wait Within(std::function<bool()> condition, uint64_t ms) {
        return Until(std::move(condition), now + ms);
    }
    Wait Delay(uint64_t ms) {
        return Until([] { return false; }, now + ms);
    }

    // The wanted state must differ for TurnaroundMs before RTS changes. With TurnaroundMs 5 and
    // the PC's RTS rising at 100 ms, the device raises RTS at the first Step at or after 105 ms.
    // If the wanted state flips back earlier, the due time is dropped. Returns true only when the
    // line changed.
    bool KeepLines() {
        const bool wanted = holdRts || PcRts();
        if (line.RTS() == wanted) {
            rtsDue.reset();
            return false;
        }
        if (!rtsDue)
            rtsDue = now + scenario.TurnaroundMs;
        if (now < *rtsDue)
            return false;
        rtsDue.reset();
        line.SetRTS(wanted);
        return true;
    }

    bool Resume() {
        if (!parked || !parked->Over())
            return false;
        // Cleared before resuming, because the script may park a new wait during the resume.
        parked = nullptr;
        std::exchange(waiting, {}).resume();
        return true;
    }

    bool Step(uint64_t nowMs) {
        now = nowMs;
        bool changed = false;
        // The first Step records the starting baud, which EndSession restores, and runs the script
        // up to its first wait.
        if (!script) {
            initialBaud = line.Baud();
            script.emplace(Run());
            script->Start();
            changed = true;
        }
        // Line keeping and resuming alternate until neither changes anything, bounded at 1000
        // rounds per Step; changed tells the caller whether the Step did anything.
        for (int round = 0; round < 1000; ++round) {
            const bool lines = KeepLines();
            const bool resumed = Resume();
            if (!lines && !resumed)
                break;
            changed = true;
        }
        record.Baud = line.Baud();
        return changed;
    }

    // The earlier of the RTS due time and the parked deadline; nullopt when the script waits only
    // on conditions.
    std::optional<uint64_t> NextDue() const {
        std::optional<uint64_t> due = rtsDue;
        if (parked && parked->deadline != kNever)
            due = std::min(due.value_or(kNever), parked->deadline);
        return due;
    }

    // --- the script ---

    Task<> Run() {
        for (;;) {
            // Waits for DSR without session binding, since this wait is for the session itself.
            co_await Until([this] { return !SessionLost(); }, kNever, false);
            try {
                co_await Session(); // runs until the session ends
            } catch (const SessionEnded&) {
            } catch (const EAPDException&) {
                // The device's own port failed: start over with the next session.
            }
            // Session never returns on its own, so this runs after SessionEnded or a port failure.
            // The next wait for DSR to drop keeps a port failure from starting a new session on
            // the same DTR.
            EndSession();
            co_await Until([this] { return SessionLost(); }, kNever, false);
        }
    }

    void EndSession() {
        holdRts = false;
        sessionStarted = false;
        newProtocol = false;
        extended = false;
        installing = false;
        pendingBlock.reset();
        // A session that switched to 115200 leaves the line at the starting rate for the next one.
        if (line.Baud() != initialBaud)
            line.SetBaud(initialBaud);
        line.FlushIn();
        line.FlushOut();
    }

    Task<> Session() {
        int fileIndex = 0;
        for (;;) {
            // A block handed back by a file or announcement task is handled first. first is taken
            // before receiving, so a handshake as the session's first block is not flagged.
            std::optional<Bytes> block = std::exchange(pendingBlock, std::nullopt);
            const bool first = !sessionStarted;
            if (!block)
                block = co_await ReceiveBlock(kNever);
            if (!block)
                continue;
            const std::optional<uint16_t> code = CommandOf(*block);
            if (!code) {
                // A 64-byte block that is not a command is taken as a handshake; only the
                // session's first block may be one.
                if (block->size() == 64 && !StartsAsCommand(*block)) {
                    if (!first)
                        Violation("handshake record out of place");
                    co_await Handshake(*block);
                } else {
                    UnexpectedBlock(*block);
                }
                continue;
            }
            // Every command code is recorded, unknown ones too.
            record.Commands.push_back(*code);
            if (*code == kIdentify) {
                const Bytes text = ShortString(scenario.Family == DeviceFamily::Periblock
                                                   ? "Ich bin ein PERIBLOCK!"
                                                   : "Ich bin ein VESTRANO!");
                co_await SendBlock(text);
            } else if (*code == kInstallation) {
                if (installing)
                    Violation("command 5112 before the installation ended with 5114");
                // The file index restarts with each installation; it selects SkippedFiles in the
                // old protocol.
                fileIndex = 0;
                if (newProtocol)
                    co_await NewInstallation();
                else
                    co_await OldAnnouncement();
            } else if (*code == kFileFollows) {
                CheckOldCommandInPlace(*code);
                co_await OldFile(fileIndex++);
            } else if (*code == kInstallationComplete) {
                CheckOldCommandInPlace(*code);
                installing = false;
            } else {
                Violation("unknown command " + std::to_string(*code));
            }
        }
    }

    void UnexpectedBlock(const Bytes& block) {
        if (StartsAsCommand(block))
            Violation("command record of " + std::to_string(block.size()) + " bytes");
        else
            Violation("unexpected block of " + std::to_string(block.size()) + " bytes");
    }

    // 5110 and 5114 belong to an accepted installation of the old protocol.
    void CheckOldCommandInPlace(uint16_t code) {
        if (newProtocol)
            Violation("command " + std::to_string(code) + " in the new protocol");
        else if (!installing)
            Violation("command " + std::to_string(code) + " outside an installation");
    }

    Task<> Handshake(const Bytes& request) {
        record.HandshakeRequest = request;
        CheckHandshakeRequest(request, record.Violations);
        // Set as soon as a handshake record arrives, even if the rest of the handshake fails.
        newProtocol = true; // the line stays raised from now on
        Bytes reply(64, 0);
        reply[0] = static_cast<uint8_t>(scenario.AnswerIdent);
        reply[1] = static_cast<uint8_t>(scenario.AnswerIdent >> 8);
        reply[2] = static_cast<uint8_t>(scenario.AnswerVersion);
        reply[3] = static_cast<uint8_t>(scenario.AnswerVersion >> 8);
        // 0xFA 0x0F is 4090 little-endian, the same size word the PC sent.
        reply[4] = 0xFA;
        reply[5] = 0x0F;
        const bool replied = co_await SendBlock(reply);
        // An identifier other than the PC's gets the reply but no confirmation exchange.
        if (!replied || scenario.AnswerIdent != Le16(request.data()))
            co_return;
        const bool switchRate = scenario.AnswerVersion >= 0x302;
        std::optional<Bytes> ok = co_await ReceiveBlock(
            kBlockTimeoutMs, switchRate ? BlockKind::BeforeRateSwitch : BlockKind::Message);
        if (!ok)
            co_return;
        // Sent before a rate switch, the block itself may be garbled on the way.
        if (!switchRate && *ok != Text("OK"))
            Violation("handshake confirmation of " + std::to_string(ok->size()) +
                      " bytes, expected \"OK\"");
        // From 0x301 the device sends a confirmation before the installation header and before
        // every file.
        extended = scenario.AnswerVersion >= 0x301;
        if (switchRate) {
            line.SetBaud(115200);
            // Bytes that arrived at the old rate are dropped along with the line error they
            // raised.
            line.FlushIn(); // whatever came garbled before the switch
            line.TakeLineError();
            co_await Confirm();
        }
    }

    Task<bool> Confirm() {
        // confirmations counts over the simulator's whole life and is not reset between sessions;
        // NoConfirmations {1} answers OK to the first and NO to the second.
        const bool no = scenario.NoConfirmations.contains(confirmations++);
        const Bytes answer = no ? Text("NO") : Text("OK");
        co_return co_await SendBlock(answer);
    }

    // Busy commands for the scenario's time, then the decision.
    Task<bool> Decide() {
        const uint64_t busyUntil =
            now + static_cast<uint64_t>(std::max(scenario.BusySeconds, 0)) * 1000;
        while (now < busyUntil) {
            co_await SendBlock(CommandBlock(kBusy));
            // The inner min keeps the subtraction from wrapping when sending the busy command
            // carried now past busyUntil.
            co_await Delay(std::min(kBusyIntervalMs, busyUntil - std::min(busyUntil, now)));
        }
        const Bytes decision = CommandBlock(scenario.Refuse ? kRefused : kAccepted);
        const bool sent = co_await SendBlock(decision);
        // installing is set only in the old protocol, and only when an acceptance actually got
        // through.
        installing = !newProtocol && sent && !scenario.Refuse;
        co_return !scenario.Refuse;
    }

    // The announcement and the decision; the files follow as commands 5110, the end as 5114.
    Task<> OldAnnouncement() {
        static const char* const names[] = {"description", "directory", "main file", "totals"};
        // Only the three text parts have limits; the totals part is checked for its 6-byte size
        // instead.
        static const size_t limits[] = {60, 8, 12};
        std::array<Bytes, 4> parts;
        for (size_t i = 0; i < parts.size(); ++i) {
            std::optional<Bytes> block = co_await ReceiveBlock(kBlockTimeoutMs);
            if (!block)
                co_return;
            // The command is kept for Session, which handles it as the next block.
            if (CommandOf(*block)) {
                Violation(std::string("a command in place of the ") + names[i]);
                pendingBlock = std::move(block);
                co_return;
            }
            if (i < 3)
                CheckShortString(*block, names[i], limits[i], record.Violations);
            else if (block->size() != 6)
                Violation("totals of " + std::to_string(block->size()) + " bytes, expected 6");
            parts[i] = std::move(*block);
        }
        record.Description = FromShortString(parts[0]);
        record.Directory = FromShortString(parts[1]);
        record.MainFile = FromShortString(parts[2]);
        if (parts[3].size() == 6) {
            // Total bytes in the first four bytes, file count in the last two.
            record.TotalBytes = static_cast<int32_t>(Le32(parts[3].data()));
            record.FileCount = static_cast<int16_t>(Le16(parts[3].data() + 4));
        }
        co_await Decide();
    }

    // A 4-byte block of a file's announcement in the old protocol.
    std::optional<uint32_t> FileWord(const std::optional<Bytes>& block, const char* what) {
        // A missing block was a timeout or a refused acknowledgement, so no violation is added for
        // it.
        if (!block)
            return std::nullopt;
        if (block->size() != 4) {
            Violation(std::string(what) + " of " + std::to_string(block->size()) +
                      " bytes, expected 4");
            return std::nullopt;
        }
        return Le32(block->data());
    }

    Task<> OldFile(int index) {
        std::optional<Bytes> name = co_await ReceiveBlock(kBlockTimeoutMs);
        if (!name)
            co_return;
        CheckShortString(*name, "file name", 255, record.Violations);
        if (name->size() < 2)
            Violation("empty file name");
        // A skipped file is answered with 5110 instead of 5115, and no size, date or data follows.
        if (scenario.SkippedFiles.contains(index)) {
            co_await SendBlock(CommandBlock(kFileFollows));
            co_return;
        }
        if (!co_await SendBlock(CommandBlock(kSendFile)))
            co_return;
        const std::optional<uint32_t> size =
            FileWord(co_await ReceiveBlock(kBlockTimeoutMs), "file size");
        if (!size)
            co_return;
        const std::optional<uint32_t> date =
            FileWord(co_await ReceiveBlock(kBlockTimeoutMs), "file date");
        if (!date)
            co_return;
        // Sizes are read as signed, as in the header check.
        if (static_cast<int32_t>(*size) < 0)
            Violation("file size " + std::to_string(static_cast<int32_t>(*size)));
        if (!IsDosDateTime(*date))
            Violation("file date " + Hex(*date) + " is no DOS date and time");
        // The entry is added before the data arrives, so a file broken off stays in the record
        // with partial data and Confirmed false.
        ReceivedFile& file = record.Files.emplace_back();
        file.Name = FromShortString(*name);
        file.Size = static_cast<int32_t>(*size);
        file.DosTime = *date;
        if (co_await ReceiveData(file))
            file.Confirmed = co_await SendSuccessWord();
    }

    Task<> NewInstallation() {
        if (extended) {
            const bool confirmed = co_await Confirm();
            if (!confirmed)
                co_return;
        }
        std::optional<Bytes> header = co_await ReceiveBlock(kBlockTimeoutMs);
        if (!header)
            co_return;
        if (CommandOf(*header)) {
            Violation("a command in place of the header");
            pendingBlock = std::move(header);
            co_return;
        }
        CheckInstallationHeader(*header, record.Violations);
        // A header too short to read was already reported by the check above.
        if (header->size() < kHeaderFixedSize)
            co_return;
        record.Header = *header;
        const uint8_t* h = header->data();
        record.Description = FromField(h, 60);
        record.Directory = FromField(h + 60, 8);
        record.MainFile = FromField(h + 68, 12);
        record.TotalBytes = static_cast<int32_t>(Le32(h + 82));
        record.FileCount = static_cast<int16_t>(Le16(h + 86));
        // No more entries than are present and no more than the clamped count: a 151-byte header
        // with count 5 lists 3 files.
        const int listed = static_cast<int>(std::min<size_t>(
            (header->size() - kHeaderFixedSize) / kHeaderEntrySize,
            static_cast<size_t>(std::clamp<int>(record.FileCount, 0, kHeaderMaxFiles))));
        if (!co_await Decide())
            co_return;

        Bytes answer(kAnswerSize, 0);
        for (int i = 0; i < listed; ++i)
            answer[2 + static_cast<size_t>(i)] = scenario.SkippedFiles.contains(i) ? 0 : 1;
        if (!co_await SendBlock(answer))
            co_return;

        // Files are expected in header order, with skipped ones left out.
        for (int i = 0; i < listed; ++i) {
            if (scenario.SkippedFiles.contains(i))
                continue;
            const uint8_t* entry = h + kHeaderFixedSize + kHeaderEntrySize * static_cast<size_t>(i);
            ReceivedFile& file = record.Files.emplace_back();
            file.Size = static_cast<int32_t>(Le32(entry));
            file.DosTime = Le32(entry + 4);
            file.Name = FromField(entry + 8, 12);
            if (extended) {
                const bool confirmed = co_await Confirm();
                if (!confirmed)
                    co_return;
            }
            if (!co_await ReceiveData(file))
                co_return;
            file.Confirmed = co_await SendSuccessWord();
        }
    }

    // Data blocks until the file's size is reached; false when the PC broke off.
    Task<bool> ReceiveData(ReceivedFile& file) {
        int number = 0;
        // A file of size 0 or less takes no blocks and counts as received.
        while (static_cast<int64_t>(file.Data.size()) < file.Size) {
            std::optional<Bytes> block = co_await ReceiveBlock(kBlockTimeoutMs, BlockKind::Data);
            if (!block)
                co_return false;
            if (CommandOf(*block)) {
                pendingBlock = std::move(block); // the PC gave up this file
                co_return false;
            }
            // Full blocks except the last: a 9000-byte file in the new protocol comes as 4000,
            // 4000 and 1000.
            const size_t expected = std::min<size_t>(
                DataBlockSize(), static_cast<size_t>(file.Size) - file.Data.size());
            ++number;
            if (block->size() != expected)
                Violation("file \"" + file.Name + "\": data block " + std::to_string(number) +
                          " of " + std::to_string(block->size()) + " bytes, expected " +
                          std::to_string(expected));
            // A block of the wrong size is still kept, so Data may end longer than Size.
            file.Data.insert(file.Data.end(), block->begin(), block->end());
        }
        co_return true;
    }

    Task<bool> SendSuccessWord() {
        // The low 16 bits of SuccessWord, sent as 2 bytes least significant first.
        const Bytes word = Le(static_cast<uint16_t>(scenario.SuccessWord), 2);
        co_return co_await SendBlock(word);
    }

    // --- the block exchange, device side ---

    Task<> StaySilentIfDue() {
        // Once SilentAfterBlocks exchanges are done, every later block waits forever; the wait
        // stays session-bound, so a DTR drop still ends it.
        if (scenario.SilentAfterBlocks >= 0 && blocksDone >= scenario.SilentAfterBlocks)
            co_await Until([] { return false; }, kNever);
    }

    // Takes nothing until all n bytes are buffered; on timeout the buffer is left as it is.
    Task<bool> Take(uint8_t* data, size_t n, uint64_t timeoutMs) {
        const uint64_t deadline = timeoutMs == kNever ? kNever : now + timeoutMs;
        if (!co_await Until([this, n] { return line.InCount() >= n; }, deadline))
            co_return false;
        line.Take(data, n);
        co_return true;
    }

    // Writes as much as fits each time, waiting without a deadline for room.
    Task<> Queue(const Bytes& data) {
        size_t done = 0;
        while (done < data.size()) {
            co_await Until([this] { return line.OutFree() > 0; }, kNever);
            const size_t chunk = std::min(line.OutFree(), data.size() - done);
            line.Queue(data.data() + done, chunk);
            done += chunk;
        }
    }

    // Receives one block; the data when the PC acknowledged it with "OK".
    enum class BlockKind {
        Message,
        Data,
        // The PC switches its rate right after answering this block, so its
        // acknowledgement may arrive garbled: any answer counts.
        BeforeRateSwitch,
    };

    // Frame: 2-byte length and the data. The device answers with a 4-byte checksum, the length
    // plus the sum of the bytes modulo 2^32, and the PC answers with 2 bytes. For the block "OK":
    // 2 + 79 + 75 = 156 = 0x9C.
    Task<std::optional<Bytes>> ReceiveBlock(uint64_t firstTimeoutMs,
                                            BlockKind kind = BlockKind::Message) {
        co_await StaySilentIfDue();
        uint8_t lengthBytes[2];
        // firstTimeoutMs covers only the length bytes; each later wait allows kBlockTimeoutMs for
        // the next bytes.
        if (!co_await Take(lengthBytes, 2, firstTimeoutMs))
            co_return std::nullopt;
        Bytes data(Le16(lengthBytes));
        uint32_t checksum = static_cast<uint32_t>(data.size());
        size_t got = 0;
        while (got < data.size()) {
            if (!co_await Within([this] { return line.InCount() > 0; }, kBlockTimeoutMs))
                co_return std::nullopt;
            const size_t chunk = std::min(line.InCount(), data.size() - got);
            line.Take(data.data() + got, chunk);
            got += chunk;
        }
        for (uint8_t byte : data)
            checksum += byte;
        const bool wrongOnPurpose =
            kind == BlockKind::Data && ++dataBlocks == scenario.BadChecksumAtDataBlock;
        if (wrongOnPurpose)
            ++checksum;
        if (scenario.TurnaroundMs)
            co_await Delay(scenario.TurnaroundMs);
        const Bytes checksumBytes = Le(checksum, 4);
        co_await Queue(checksumBytes);
        uint8_t ack[2] = {};
        const bool acknowledged = co_await Take(ack, 2, kBlockTimeoutMs);
        // Counted even when no acknowledgement came, for SilentAfterBlocks.
        ++blocksDone;
        if (!acknowledged)
            co_return std::nullopt;
        sessionStarted = true;
        const bool ok = ack[0] == 'O' && ack[1] == 'K';
        if (kind != BlockKind::BeforeRateSwitch)
            CheckAcknowledgement(ack, wrongOnPurpose, data.size());
        // "NO", "BK" or an unknown answer loses the block; before a rate switch the data is taken
        // whatever came.
        if (!ok && kind != BlockKind::BeforeRateSwitch)
            co_return std::nullopt;
        // Only blocks accepted by the PC are kept in record.Blocks.
        record.Blocks.push_back(data);
        co_return data;
    }

    // "OK" for a matching checksum, "NO" for a differing one, "BK" to cancel.
    void CheckAcknowledgement(const uint8_t (&ack)[2], bool checksumWrong, size_t length) {
        // An unknown word is reported first; "NO" is wrong only for a right checksum and "OK" only
        // for a wrong one, while "BK" always passes.
        const std::string word(ack, ack + 2);
        if (word != "OK" && word != "NO" && word != "BK")
            Violation("acknowledgement " + Hex(Le16(ack)) + " for a block of " +
                      std::to_string(length) + " bytes");
        else if (word == "NO" && !checksumWrong)
            Violation("\"NO\" for the right checksum of a block of " + std::to_string(length) +
                      " bytes");
        else if (word == "OK" && checksumWrong)
            Violation("\"OK\" for a wrong checksum of a block of " + std::to_string(length) +
                      " bytes");
    }

    // Raises the line as the protocol wants it: held for the whole session
    // (new protocol) or raised for this block once the PC's RTS is down (old).
    Task<bool> TakeLine() {
        if (newProtocol) {
            // Needs both the PC's RTS and the device's own RTS, which KeepLines raises to follow
            // the PC.
            co_await Until([this] { return PcRts() && line.RTS(); }, kNever);
            if (scenario.TurnaroundMs)
                co_await Delay(scenario.TurnaroundMs);
            co_return true;
        }
        // Both lines must be down, then a gap long enough for the PC to see the drop before the
        // device raises RTS and holds it. The PC must answer with its RTS within the timeout, or
        // nothing is sent.
        co_await Until([this] { return !PcRts() && !line.RTS(); }, kNever);
        co_await Delay(std::max(kLineGapMs, scenario.TurnaroundMs));
        holdRts = true;
        line.SetRTS(true);
        co_return co_await Within([this] { return PcRts(); }, kBlockTimeoutMs);
    }

    // Sends one block; true when the PC's checksum matched.
    Task<bool> SendBlock(const Bytes& data) {
        co_await StaySilentIfDue();
        bool matched = false;
        if (co_await TakeLine()) {
            // The same checksum rule the device applies when receiving.
            uint32_t checksum = static_cast<uint32_t>(data.size());
            for (uint8_t byte : data)
                checksum += byte;
            Bytes frame = Le(static_cast<uint32_t>(data.size()), 2);
            frame.insert(frame.end(), data.begin(), data.end());
            co_await Queue(frame);
            uint8_t answer[4];
            if (co_await Take(answer, 4, kBlockTimeoutMs)) {
                const uint32_t received = Le32(answer);
                matched = received == checksum;
                sessionStarted = true;
                // A cancel checksum gets "BK" without a violation; any other mismatch gets "NO".
                if (!matched && received != kCancelChecksum)
                    Violation("checksum " + Hex(received) + " for a block of " +
                              std::to_string(data.size()) + " bytes, expected " + Hex(checksum));
                const Bytes ack = Text(matched ? "OK" : received == kCancelChecksum ? "BK" : "NO");
                co_await Queue(ack);
            }
            // Counted whether or not the PC answered, for SilentAfterBlocks.
            ++blocksDone;
        }
        // Released in every case, even when the line could not be taken, so KeepLines follows the
        // PC again.
        holdRts = false;
        co_return matched;
    }
};

DeviceSimulator::DeviceSimulator(SerialLibrary& line, DeviceScenario scenario)
    : impl_(std::make_unique<Impl>(line, std::move(scenario))) {
    // The PC sees this DTR as its DSR, so DsrOff makes the device look absent; RTS starts low.
    line.SetDTR(!impl_->scenario.DsrOff);
    line.SetRTS(false);
    if (!line.IsOpen())
        line.SetOpen(true);
    impl_->record.Baud = line.Baud();
}

DeviceSimulator::~DeviceSimulator() = default;

bool DeviceSimulator::Step(uint64_t nowMs) {
    return impl_->Step(nowMs);
}

std::optional<uint64_t> DeviceSimulator::NextDueMs() const {
    return impl_->NextDue();
}

const DeviceRecord& DeviceSimulator::Record() const {
    return impl_->record;
}

DeviceSimulatorThread::DeviceSimulatorThread(SerialLibrary& line, DeviceScenario scenario)
    : line_(line) {
    // Installed while the simulator is built, so its constructor reopens the line under the
    // thread's pump.
    framework::ScopedPump own(pump_);
    line_.SetOpen(false); // reopened under the own pump
    device_ = std::make_unique<DeviceSimulator>(line_, std::move(scenario));
    // The thread starts only after device_ exists, since Run uses it at once.
    thread_ = std::thread([this] { Run(); });
}

DeviceSimulatorThread::~DeviceSimulatorThread() {
    Stop();
    // The line is closed only after the thread has been joined.
    line_.SetOpen(false);
}

void DeviceSimulatorThread::Stop() {
    // A second call returns at once, because a joined thread is no longer joinable.
    if (!thread_.joinable())
        return;
    stop_ = true;
    // The wake lets WaitUntil check stop_ at once instead of sleeping to its deadline.
    pump_.Wake();
    thread_.join();
}

void DeviceSimulatorThread::Run() {
    // Even with nothing due, the thread wakes at least once a minute.
    constexpr uint64_t kLongestSleepMs = 60000;
    while (!stop_) {
        device_->Step(pump_.NowMs());
        const uint64_t deadline =
            std::min(device_->NextDueMs().value_or(kNever), pump_.NowMs() + kLongestSleepMs);
        // Sleeps until the line changes or the device has something due.
        pump_.WaitUntil(
            [&] {
                // The predicate steps the device itself, so line changes are handled during the
                // wait; the wait ends when a step changed something or a due time earlier than the
                // planned deadline appears.
                return stop_ || device_->Step(pump_.NowMs()) ||
                       device_->NextDueMs().value_or(kNever) < deadline;
            },
            deadline, false);
    }
}

} // namespace devicelink

/*
 * Builds the seed inputs of block_receiver_fuzz in the device-script byte form. For the probe and
 * installation programs, a DeviceSimulator acting out a scenario runs against the program through
 * a RecordingPort, which turns what the device did into steps. That script is encoded, parsed
 * again and replayed by a DevicePlayer on a fresh bench, and it is kept only if the replay ends
 * with the recorded result. Block and packet seeds are written by hand from framed blocks and line
 * steps.
 */
#include "fuzz/seeds/exchange_seeds.h"

#include "devicelink/device_simulator.h"
#include "devicelink/vek_tavlix_comport.h"
#include "framework/exception.h"
#include "fuzz/device_exchange.h"
#include "fuzz/device_player.h"
#include "fuzz/seeds/recording_port.h"
#include "tests/support/line_script.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace fuzzseeds {
namespace {

using devicelink::DeviceFamily;
using devicelink::DeviceScenario;
using fuzzing::Bytes;
using fuzzing::DeviceScript;
using fuzzing::DeviceStep;
using fuzzing::ExchangeBench;
using fuzzing::ExchangeHeader;
using fuzzing::kAnswerYes;
using fuzzing::kCancel;
using fuzzing::kLineHandshake;
using fuzzing::kMirrorRts;
using fuzzing::kOldProtocol;
using fuzzing::kPacing;
using fuzzing::Program;

// Packs the four header bytes: program and flags in byte 0, then capacity index, time-out and line
// byte. E.g. Header(Program::Probe, kOldProtocol) gives 66, 0, 10, 0: capacity 0, ten seconds and
// 19200 baud.
ExchangeHeader Header(Program program, uint8_t flags, uint8_t capacityIndex = 0,
                      int8_t timeOut = 10, uint8_t line = 0) {
    return {{static_cast<uint8_t>(static_cast<uint8_t>(program) | flags), capacityIndex,
             static_cast<uint8_t>(timeOut), line}};
}

// Any framework::Exception becomes a std::runtime_error carrying its text, the same error type
// AddRecorded throws on a mismatch.
int Run(ExchangeBench& bench) {
    try {
        return fuzzing::RunProgram(bench);
    } catch (const framework::Exception& e) {
        throw std::runtime_error(std::string("the exchange broke down: ") + e.what());
    }
}

// The simulator talks through a RecordingPort on the device's end of the bench, and its Steps()
// become the script; the returned header keeps the forced mirror flag.
DeviceScript Record(ExchangeHeader header, const DeviceScenario& scenario, int& result) {
    header.bytes[0] |= kMirrorRts;
    ExchangeBench bench(header);
    RecordingPort line(std::move(bench.deviceEnd), bench.pump);
    line.SetBaud(header.baud());
    devicelink::DeviceSimulator device(line, scenario);
    bench.pump.AddPeer(device);
    result = Run(bench);
    bench.pump.RemovePeer(device);
    return {header, line.Steps()};
}

int Replay(const Bytes& seed) {
    const DeviceScript script = fuzzing::ParseDeviceScript(seed);
    ExchangeBench bench(script.header);
    fuzzing::DevicePlayer device(bench, script);
    return Run(bench);
}

// The seed counts only if replaying its encoded bytes ends with the same result the recording did;
// otherwise this throws, naming both results.
void AddRecorded(SeedStore& store, const std::string& name, const ExchangeHeader& header,
                 const DeviceScenario& scenario) {
    int recorded = 0;
    const Bytes seed = fuzzing::EncodeDeviceScript(Record(header, scenario, recorded));
    const int replayed = Replay(seed);
    if (replayed != recorded)
        throw std::runtime_error("the recorded exchange " + name + " ends with " +
                                 std::to_string(recorded) + ", its replay with " +
                                 std::to_string(replayed));
    store.Add("block_receiver_fuzz", name, seed);
}

// Blocks above 255 bytes need Send16, whose count holds two bytes, where Send8 stores one.
DeviceStep Send(const Bytes& bytes, uint64_t trigger = 0, uint8_t delayCode = 0) {
    DeviceStep step;
    step.kind = bytes.size() > 255 ? DeviceStep::Send16 : DeviceStep::Send8;
    step.bytes = bytes;
    step.trigger = trigger;
    step.delayCode = delayCode;
    return step;
}

DeviceStep Line(DeviceStep::Kind kind, bool on, uint64_t trigger = 0, uint8_t delayCode = 0) {
    DeviceStep step;
    step.kind = kind;
    step.on = on;
    step.trigger = trigger;
    step.delayCode = delayCode;
    return step;
}

// Eleven bytes: the nine of the literal, then the code low byte first, so 5113 (0x13F9) ends in
// 0xF9, 0x13.
Bytes Command(uint16_t code) {
    Bytes record(11);
    std::memcpy(record.data(), "\x08Kommando", 9);
    record[9] = static_cast<uint8_t>(code);
    record[10] = static_cast<uint8_t>(code >> 8);
    return record;
}

// Blocks a device sends on its own, each answered "OK" once the program's
// checksum is in; with RTS/CTS, the device's line goes down after each block.
DeviceScript Blocks(const ExchangeHeader& header, const std::vector<Bytes>& blocks) {
    using testsupport::Frame;
    // DTR and RTS go up first, with no trigger and no delay.
    DeviceScript script{header, {Line(DeviceStep::Dtr, true), Line(DeviceStep::Rts, true)}};
    for (const Bytes& block : blocks) {
        script.steps.push_back(Send(Frame(block)));
        script.steps.push_back(Send(testsupport::Text("OK"), 4));
        if (header.lineHandshake()) {
            // Delay codes 3 and 5 pick 100 ms and 1000 ms from kDelaysMs for the drop and the
            // rise.
            script.steps.push_back(Line(DeviceStep::Rts, false, 0, 3));
            script.steps.push_back(Line(DeviceStep::Rts, true, 0, 5));
        }
    }
    return script;
}

} // namespace

// The scenarios vary the simulator's family, answered version, refusal, skipped files, bad
// checksum, busy time, success word, missing confirmations and silence after some blocks.
void AddExchangeSeeds(SeedStore& store) {
    DeviceScenario periblock;
    periblock.Family = DeviceFamily::Periblock;
    DeviceScenario vestrano;
    DeviceScenario fast;
    fast.AnswerVersion = 0x302;
    DeviceScenario refusing;
    refusing.Refuse = true;
    DeviceScenario choosy;
    choosy.SkippedFiles = {1, 3};
    choosy.BadChecksumAtDataBlock = 2;
    DeviceScenario busy;
    busy.BusySeconds = 12;
    DeviceScenario failing;
    failing.SuccessWord = -3;
    failing.NoConfirmations = {2};
    DeviceScenario silent;
    silent.SilentAfterBlocks = 9;

    AddRecorded(store, "probe-new", Header(Program::Probe, 0), vestrano);
    AddRecorded(store, "probe-new-302", Header(Program::Probe, 0), fast);
    AddRecorded(store, "probe-old", Header(Program::Probe, kOldProtocol), periblock);
    AddRecorded(store, "install-new", Header(Program::Installation, 0), vestrano);
    AddRecorded(store, "install-new-302", Header(Program::Installation, 0), fast);
    AddRecorded(store, "install-old", Header(Program::Installation, kOldProtocol), periblock);
    AddRecorded(store, "install-refused", Header(Program::Installation, 0), refusing);
    AddRecorded(store, "install-old-choosy", Header(Program::Installation, kOldProtocol), [&] {
        DeviceScenario s = choosy;
        s.Family = DeviceFamily::Periblock;
        return s;
    }());
    AddRecorded(store, "install-new-choosy", Header(Program::Installation, 0), choosy);
    AddRecorded(store, "install-busy", Header(Program::Installation, kAnswerYes), busy);
    AddRecorded(store, "install-failing", Header(Program::Installation, 0), failing);
    // A time-out of one second, against a device that goes silent after nine blocks.
    AddRecorded(store, "install-silent", Header(Program::Installation, 0, 0, 1), silent);

    const Bytes hello = testsupport::Text("Hallo");
    const Bytes big(5000, 0xA5);
    // Header arguments after the flags are capacity index, time-out and line byte. "blocks" uses
    // index 11, a 4096-byte buffer, for a 5000-byte block, and blocks-too-long gives the five
    // bytes of Hallo a 2-byte buffer. In blocks-cancelled, 0x10 means 19200 baud and a cancel
    // after 500 ms, and blocks-paced's 3 is 57600 baud. packets-answer sends its 258-byte block as
    // Send16 into a 258-byte buffer.
    const std::vector<std::pair<std::string, DeviceScript>> written = {
        {"blocks", Blocks(Header(Program::Blocks, 0, 11), {hello, {}, big, Command(5113)})},
        {"blocks-rts-cts", Blocks(Header(Program::Blocks, kLineHandshake, 9), {hello, hello})},
        {"blocks-too-long", Blocks(Header(Program::Blocks, 0, 2), {hello})},
        {"blocks-mirrored", Blocks(Header(Program::Blocks, kMirrorRts, 5, 1), {hello})},
        {"blocks-cancelled", Blocks(Header(Program::Blocks, kCancel, 11, 2, 0x10), {big, big})},
        {"blocks-paced", Blocks(Header(Program::Blocks, kPacing, 11, 1, 3), {hello, hello})},
        // 50 baud: the bytes trickle in far slower than one period allows.
        {"blocks-trickle", Blocks(Header(Program::Blocks, kPacing, 7, 1, 4), {Bytes(200, 7)})},
        {"packets", Blocks(Header(Program::Packets, 0, 7), {Command(5115), {0, 0}, hello})},
        {"packets-answer", Blocks(Header(Program::Packets, 0, 8), {Bytes(258, 1)})},
    };
    // Hand-written scripts are stored as encoded, without the replay check the recorded ones pass.
    for (const auto& [name, script] : written)
        store.Add("block_receiver_fuzz", name, fuzzing::EncodeDeviceScript(script));
}

} // namespace fuzzseeds

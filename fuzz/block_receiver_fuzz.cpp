// A hostile device: the input is what the device does on its end of the
// line (fuzz/device_script.h), against the program receiving blocks,
// packets, probing for it or installing onto it, on virtual time.
#include "devicelink/vek_port.h"
#include "framework/clock.h"
#include "framework/exception.h"
#include "fuzz/device_exchange.h"
#include "fuzz/device_player.h"
#include "fuzz/fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

using namespace fuzzing;

struct Received {
    uint16_t length;
    Bytes data;
    int result;
    uint64_t ms;
};

// A receive ends within its periods plus the line time of what it still
// had to send: every time-out ends its wait, however the device behaves.
// The waits: CTS up, the length word (output drained, then arrived), each
// 4096 bytes of data, each checksum byte, the answer (drained, arrived),
// CTS down.
uint64_t LongestReceiveMs(const ExchangeHeader& header, uint16_t length) {
    const int64_t periodTicks = std::max<int64_t>(framework::PeriodTicks(header.timeOut()), 0) + 2;
    const uint64_t waits =
        10 + (length + devicelink::SerialLibrary::kInSize - 1) / devicelink::SerialLibrary::kInSize;
    const uint64_t lineMs =
        header.pacing() ? 64 * 10 * 1000 / static_cast<uint64_t>(header.baud()) : 0;
    return waits * framework::MsOfTick(static_cast<uint64_t>(periodTicks)) + lineMs + 2000;
}

Bytes Le32(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

// Blocks and packets: the program sends nothing but the checksum of each
// block, so the device must have got, for every block taken, the length
// plus the sum of exactly the bytes handed to the caller.
void CheckChecksums(const std::vector<Received>& blocks, const Bytes& sent, uint16_t capacity) {
    Bytes expected;
    for (const Received& block : blocks) {
        if (block.result != devicelink::kBlockOk)
            break;
        Require(block.length <= capacity, "a block taken is within the capacity");
        Require(block.data.size() == block.length, "a block taken is complete");
        const Bytes checksum =
            Le32(std::accumulate(block.data.begin(), block.data.end(), uint32_t{block.length}));
        expected.insert(expected.end(), checksum.begin(), checksum.end());
    }
    Require(sent.size() >= expected.size() &&
                std::equal(expected.begin(), expected.end(), sent.begin()),
            "the checksums sent are those of the blocks taken");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const DeviceScript script = ParseDeviceScript({data, size});
    std::vector<Received> blocks; // outlives the port that traces into it
    ExchangeBench bench(script.header);
    DevicePlayer device(bench, script);
    bench.port.SetBlockTrace([&](const devicelink::BlockRecord& record) {
        if (record.direction != devicelink::BlockRecord::Received)
            return;
        blocks.push_back({record.length, Bytes(record.data.begin(), record.data.end()),
                          record.result, framework::MsOfTick(record.endTick - record.startTick)});
    });
    try {
        RunProgram(bench);
    } catch (const framework::Exception&) {
        // The serial library's own error: the port broke down.
        return 0;
    }
    for (const Received& block : blocks)
        Require(block.ms <= LongestReceiveMs(script.header, block.length),
                "a receive ends within its time-outs");
    const Program program = script.header.program();
    if (program == Program::Blocks || program == Program::Packets) {
        // What is still on its way reaches the device.
        bench.pump.Advance(1000 + 4 * 10 * 1000 / static_cast<uint64_t>(script.header.baud()));
        CheckChecksums(blocks, device.Received(), script.header.capacity());
    }
    return 0;
}

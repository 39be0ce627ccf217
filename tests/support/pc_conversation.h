#pragma once

#include "tests/support/line_script.h"

#include <functional>
#include <string>

namespace testsupport {

// The program's half of a conversation with a device, written out by hand:
// the test lists the blocks in order, each as the program sends it or as the
// device is to send it. The script plays the program's bytes and line
// changes on cue (the number of bytes the device has sent) and collects what
// the device sends, to be compared with Expected().
//
// With the old line discipline the program raises RTS for each block it
// sends, follows the device's line for each block it receives, and drops
// RTS after every block; with the new one RTS stays raised throughout.
class PcConversation {
public:
    PcConversation(framework::VirtualPump& pump, devicelink::SerialLibrary& pcEnd, bool oldLines)
        : script(pump, pcEnd), end_(pcEnd), oldLines_(oldLines) {
        script.MirrorRts = oldLines;
        if (!oldLines)
            end_.SetRTS(true);
    }

    // The program sends a block; the device answers with its checksum (the
    // block's own unless given), the program acknowledges it with ack.
    void Sends(const Bytes& data, const std::string& ack = "OK", Bytes checksum = {}) {
        script.After(cue_, [this, frame = Frame(data)] {
            if (oldLines_)
                end_.SetRTS(true);
            end_.Queue(frame.data(), frame.size());
        });
        Expect(checksum.empty() ? Checksum(data) : checksum);
        script.After(cue_, [this, ackBytes = Text(ack)] {
            end_.Queue(ackBytes.data(), ackBytes.size());
            DropLine();
        });
    }

    // The program sends a block the device does not answer.
    void SendsUnanswered(const Bytes& data) {
        script.After(cue_, [this, frame = Frame(data)] {
            if (oldLines_)
                end_.SetRTS(true);
            end_.Queue(frame.data(), frame.size());
        });
    }

    // The device sends a block; the program answers with checksum (the
    // block's own unless given) and the device acknowledges with ack.
    void Receives(const Bytes& data, const std::string& ack = "OK", Bytes checksum = {}) {
        Expect(Frame(data));
        if (checksum.empty())
            checksum = Checksum(data);
        script.After(cue_, [this, checksum] { end_.Queue(checksum.data(), checksum.size()); });
        Expect(Text(ack));
        script.After(cue_, [this] { DropLine(); });
    }

    // Runs an action once the device has sent all that is listed so far.
    void Then(std::function<void()> action) { script.After(cue_, std::move(action)); }

    // What the device is to send, in order.
    const Bytes& Expected() const { return expected_; }
    const Bytes& Received() const { return script.Received; }

    LineScript script;

private:
    void Expect(const Bytes& bytes) {
        expected_ = expected_ + bytes;
        cue_ = expected_.size();
    }
    void DropLine() {
        if (oldLines_)
            end_.SetRTS(false);
    }

    devicelink::SerialLibrary& end_;
    const bool oldLines_;
    Bytes expected_;
    size_t cue_ = 0;
};

} // namespace testsupport

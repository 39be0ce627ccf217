/*
 * Turns the --port text into a COM number or a named port, picks the default COM port, and builds
 * the built-in simulated devices. ParseScenario reads a family name and a comma-separated list of
 * settings into a DeviceScenario. SimulatedDevices::Connect uses that scenario to build a virtual
 * null modem: the far end is given to a simulator and the near end is returned as the program's
 * serial line. Under a VirtualPump the simulator runs as a peer of that pump, otherwise on a
 * thread of its own. Disconnect tears down the previous connection before each new one and in the
 * destructor.
 */
#include "cli_port.h"

#include "devicelink/rfc2217_port.h"
#include "devicelink/vek_comport_enumerator.h"
#include "framework/message_pump.h"

#include <cctype>
#include <charconv>
#include <functional>
#include <map>

namespace cli {
namespace {

// Accepts decimal, or hex after 0x or 0X: "10" and "0xA" both give 10. An empty rest, as in "0x",
// or trailing characters give nothing.
std::optional<long long> Number(std::string_view text) {
    const bool hex = text.starts_with("0x") || text.starts_with("0X");
    if (hex)
        text.remove_prefix(2);
    long long value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, hex ? 16 : 10);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Needs at least one character after "COM", so "COM" alone is not stripped and ends as an unknown
// port.
bool StartsWithCom(std::string_view text) {
    return text.size() > 3 && std::toupper(static_cast<unsigned char>(text[0])) == 'C' &&
           std::toupper(static_cast<unsigned char>(text[1])) == 'O' &&
           std::toupper(static_cast<unsigned char>(text[2])) == 'M';
}

} // namespace

std::optional<PortName> ParsePortName(const std::string& text, std::string& error) {
    std::string_view number = text;
    // The prefix is matched without regard to case, so "com3", "COM3" and "3" all give 3.
    if (StartsWithCom(number))
        number.remove_prefix(3);
    if (const auto value = Number(number)) {
        // The error shows the number without its COM prefix.
        if (*value < 1 || *value > 255) {
            error = "COM number " + std::string(number) + " is not between 1 and 255";
            return std::nullopt;
        }
        return PortName{static_cast<int>(*value), {}};
    }
    if (text.starts_with("rfc2217://")) {
        const auto address = devicelink::Rfc2217Port::AddressOf(text);
        // A port of 0 is refused, as is an address that does not parse.
        if (!address || address->port == 0) {
            error = "invalid address \"" + text + "\" (rfc2217://HOST:PORT)";
            return std::nullopt;
        }
        // Named ports carry number 0 and the full text; the address is only checked here and kept
        // as given.
        return PortName{0, text};
    }
    // Any absolute path longer than "/" is taken as a device path; whether it exists is not
    // checked here.
    if (text == "sim:periblock" || text == "sim:vestrano" ||
        (text.starts_with('/') && text.size() > 1))
        return PortName{0, text};
    error = "unknown port \"" + text + "\"";
    return std::nullopt;
}

int DefaultPortNumber() {
    try {
        devicelink::tComPortEnumerator enumerator;
        enumerator.Update();
        // COM1 stays the default if it is in the list or the list is empty; otherwise the first
        // listed port is taken.
        if (enumerator.Count() > 0 && enumerator.IndexOf(1) < 0)
            return enumerator.Items(0)->Number;
    } catch (const std::exception&) {
        // A list that cannot be made leaves COM1.
    }
    return 1;
}

std::optional<devicelink::DeviceScenario>
ParseScenario(std::string_view family, std::string_view knobs, std::string& error) {
    devicelink::DeviceScenario s;
    // Any family other than these two names is refused; "vestrano" leaves the scenario's family at
    // its default.
    if (family == "periblock")
        s.Family = devicelink::DeviceFamily::Periblock;
    else if (family != "vestrano") {
        error = "no simulated device \"" + std::string(family) + "\"";
        return std::nullopt;
    }
    using Setter = std::function<bool(long long)>;
    // Builds a range-checked setter that writes into a field of s, converted to the field's type.
    // It holds a reference to that field and is used only within this function.
    auto field = [](auto& target, long long min, long long max) {
        return Setter([&target, min, max](long long v) {
            if (v < min || v > max)
                return false;
            target = static_cast<std::remove_reference_t<decltype(target)>>(v);
            return true;
        });
    };
    // Sets take numbers from 0 to 65535, and repeats such as skip-file=2,skip-file=5 add to the
    // same set.
    auto into = [](std::set<int>& set) {
        return Setter([&set](long long v) {
            if (v < 0 || v > 65535)
                return false;
            set.insert(static_cast<int>(v));
            return true;
        });
    };
    const std::map<std::string, Setter, std::less<>> withValue = {
        {"busy", field(s.BusySeconds, 0, 3600)},
        {"skip-file", into(s.SkippedFiles)},
        {"bad-checksum-at", field(s.BadChecksumAtDataBlock, 0, 1000000)},
        {"no-confirmation", into(s.NoConfirmations)},
        {"silent-after", field(s.SilentAfterBlocks, -1, 1000000)},
        {"version", field(s.AnswerVersion, 0, 65535)},
        {"ident", field(s.AnswerIdent, 0, 65535)},
        {"success-word", field(s.SuccessWord, -32768, 32767)},
        {"turnaround-ms", field(s.TurnaroundMs, 0, 60000)},
    };
    while (!knobs.empty()) {
        const size_t comma = knobs.find(',');
        const std::string_view knob = knobs.substr(0, comma);
        // Takes one knob off the front: "busy=5,refuse" yields "busy=5", then "refuse".
        knobs = comma == std::string_view::npos ? std::string_view{} : knobs.substr(comma + 1);
        const size_t equals = knob.find('=');
        const std::string_view name = knob.substr(0, equals);
        bool ok = false;
        if (equals == std::string_view::npos) {
            // Bare words only switch flags on. An empty knob, as from ",," or a trailing comma, is
            // accepted and changes nothing.
            ok = name == "refuse" || name == "dsr-off" || name.empty();
            s.Refuse = s.Refuse || name == "refuse";
            s.DsrOff = s.DsrOff || name == "dsr-off";
        } else if (const auto setter = withValue.find(name); setter != withValue.end()) {
            const auto value = Number(knob.substr(equals + 1));
            // Values go through Number, so hex such as version=0x102 works, followed by the
            // setter's range check.
            ok = value && setter->second(*value);
        }
        if (!ok) {
            error = "unknown simulator setting \"" + std::string(knob) + "\"";
            return std::nullopt;
        }
    }
    return s;
}

SimulatedDevices::SimulatedDevices(int32_t baud, bool pacing, std::string knobs)
    : baud_(baud), pacing_(pacing), knobs_(std::move(knobs)) {}

SimulatedDevices::~SimulatedDevices() {
    Disconnect();
}

void SimulatedDevices::Disconnect() {
    // The peer is removed from the virtual pump before it is destroyed, so the pump no longer
    // refers to it.
    if (peer_)
        virtualPump_->RemovePeer(*peer_);
    peer_.reset();
    device_.reset(); // stops the device and closes its line
    deviceEnd_.reset();
    // The modem is released after the simulator and the end that use it.
    modem_.reset();
}

std::unique_ptr<devicelink::SerialLibrary> SimulatedDevices::Connect(std::string_view name) {
    std::string error;
    // The scenario is parsed before the old connection is torn down, so a bad setting throws and
    // leaves any existing connection in place.
    auto scenario = ParseScenario(name, knobs_, error);
    if (!scenario)
        throw devicelink::EAPDException(error);
    Disconnect();
    modem_ = std::make_unique<devicelink::VirtualNullModem>(framework::Pump(), pacing_);
    deviceEnd_ = modem_->TakeEnd(devicelink::VirtualNullModem::Far);
    deviceEnd_->SetBaud(baud_);
    // The installed pump decides how the simulator runs: a VirtualPump drives it as one of its
    // peers, and any other pump needs a simulator thread.
    virtualPump_ = dynamic_cast<framework::VirtualPump*>(&framework::Pump());
    if (virtualPump_) {
        peer_ = std::make_unique<devicelink::DeviceSimulator>(*deviceEnd_, std::move(*scenario));
        virtualPump_->AddPeer(*peer_);
    } else {
        device_ =
            std::make_unique<devicelink::DeviceSimulatorThread>(*deviceEnd_, std::move(*scenario));
    }
    // The near end goes to the caller. SimulatedDevices keeps the modem, the far end and the
    // simulator until the next Connect or its own destruction.
    return modem_->TakeEnd(devicelink::VirtualNullModem::Near);
}

} // namespace cli

/*
 * Looks for a device on an open port and identifies it. Probe raises the line: for the new
 * protocol through RequestLine, for the old one with RTS, buffer flushes and pauses. For the new
 * protocol it then runs the handshake and, at version 0x302 or above, switches to 115200 and
 * awaits the device's confirmation. It then sends the identify command and compares the answer
 * with the two identification texts. The outcome goes to LinkEstablished, Abandoned, StatusText
 * and LastCode, while the handshake leaves DeviceIdent, DeviceVersion and ExtendedProtocol set on
 * the port. Yes/no questions decide whether a failed or wrong-device attempt ends the connection
 * attempt.
 */
#include "devicelink/connection_probe.h"

#include "devicelink/vek_handshake.h"
#include "framework/message_pump.h"
#include "framework/vek_msg.h"
#include "framework/vek_nuti.h"
#include "framework/win1252.h"

#include <cstring>

namespace devicelink {
namespace {

// The identifier offered in the handshake; the simulated device's checks expect exactly 256.
constexpr uint16_t kProbeIdent = 256;

// The answer is a short string compared with its length byte.
bool AnswerIs(const uint8_t* answer, const char* text) {
    // The first byte must equal the text's length, e.g. 22 for "Ich bin ein PERIBLOCK!", and the
    // next bytes must equal the text; bytes after it are not compared.
    const size_t length = std::strlen(text);
    return answer[0] == length && std::memcmp(answer + 1, text, length) == 0;
}

} // namespace

std::string ProbeFailureQuestion(int code) {
    // FormatNumber pads the code to four places, giving "(   6)" for code 6.
    return "Fehler (" + framework::FormatNumber(4, 0, code) + ") beim Verbindungsaufbau!\r" +
           "Nochmal probieren?";
}

std::string WrongDeviceQuestion(uint32_t families) {
    // Only the two family bits count; with neither set the result is empty, which Probe treats as
    // a declined question.
    switch (families & 3) {
    case kFamilyOld:
        return framework::Win1252("Angeschlossenes Gerät ist kein\r\rPERIBLOCK (Geräteversion "
                                  "bis 2002) !\r\rNochmal probieren?");
    case kFamilyNew:
        return framework::Win1252("Angeschlossenes Gerät ist kein\r\r - PERIBLOCK (Geräteversion "
                                  "ab 2002)\r - VESTRANO\r\rNochmal probieren?");
    case kFamilyOld | kFamilyNew:
        return framework::Win1252(
            "Angeschlossenes Gerät ist kein gültiges Erfaßgerät!\rNochmal probieren?");
    default:
        return {};
    }
}

std::string tConnectionProbe::ShowLineState() {
    StatusText =
        Port.Connected() ? "Verbindung wird aufgebaut..." : framework::Win1252("Kein Anschluß");
    return StatusText;
}

int tConnectionProbe::RaiseLine(bool& lineUp) {
    // The new protocol reports whether the line came up through lineUp; the old path leaves lineUp
    // as the caller set it and always returns 0.
    if (NewProtocol) {
        lineUp = Port.RequestLine();
        return lineUp ? 0 : kNotReady;
    }
    Port.Library().SetRTS(true);
    Port.Library().FlushIn();
    Port.Library().FlushOut();
    framework::Pump().PauseTicks(1);
    // Together with the pause above, the old protocol waits 18 ticks after raising RTS before
    // anything is sent.
    framework::Pump().PauseTicks(17);
    return 0;
}

int tConnectionProbe::Handshake(uint16_t& version, uint32_t families) {
    uint16_t ident = kProbeIdent;
    // 0x302, the version that switches the rate, is offered only when exactly the new family is
    // accepted; otherwise 0x301 is offered.
    version = families == kFamilyNew ? 0x302 : 0x301;
    int code = HandshakeExchange(Port, ident, version);
    if (code != 0) {
        // On failure the stored ident and version are cleared, so no values from an earlier probe
        // remain on the port.
        Port.DeviceIdent = 0;
        Port.DeviceVersion = 0;
        return code;
    }
    Port.DeviceIdent = ident;
    Port.DeviceVersion = version;
    // The extended protocol starts at version 0x301; only 0x302 and above switch the rate, and
    // Probe restores the saved baud if the probe later fails.
    Port.ExtendedProtocol = version >= 0x301;
    if (version >= 0x302) {
        Port.SetBaud(115200);
        framework::Pump().PauseTicks(1);
        code = AwaitConfirmation(Port);
    }
    return code;
}

// Compares the answer with the identification texts; false when the device
// is not one of the accepted families.
bool tConnectionProbe::Identify(uint32_t families) {
    // The buffer is zeroed so that AnswerIs sees a zero length byte in a short answer; length goes
    // in as the capacity.
    uint8_t answer[256] = {0};
    uint16_t length = sizeof answer;
    // Waits 18 ticks before reading the answer to the identify command.
    framework::Pump().PauseTicks(18);
    LastCode = Port.ReceivePacket(answer, length);
    if (LastCode != 0)
        return false;
    const bool periblock = AnswerIs(answer, kIdentPeriblock);
    const bool vestrano = AnswerIs(answer, kIdentVestrano);
    // Accepting both families takes either text; a single family needs its own text. For example,
    // families 1 with the VESTRANO text returns false while LastCode stays 0, which Probe treats
    // as a wrong device.
    if (families == (kFamilyOld | kFamilyNew) && (periblock || vestrano))
        StatusText = "Verbindung aufgebaut!";
    else if (periblock && families == kFamilyOld)
        StatusText = framework::Win1252("Verbindung mit PERIBLOCK\r(Geräteversion bis 2002) !");
    else if (families == kFamilyNew && vestrano)
        StatusText = framework::Win1252(
            "Verbindung mit\rPERIBLOCK (Geräteversion ab 2002), bzw.\rVESTRANO !");
    else
        return false;
    return true;
}

bool tConnectionProbe::Probe() {
    const int32_t savedBaud = Port.Baud();
    // Only the two family bits are used; any higher bits of AcceptedFamilies are ignored.
    const uint32_t families = AcceptedFamilies & 3;
    bool over = false;
    Port.SetActive(true);
    bool lineUp = true;
    Port.LineHandshake = !NewProtocol;

    uint16_t version = 0;
    LastCode = RaiseLine(lineUp);
    if (NewProtocol && lineUp)
        LastCode = Handshake(version, families);
    if (LastCode == 0)
        LastCode = Port.SendCommand(kCmdIdentify);
    if (LastCode == 0) {
        if (Identify(families)) {
            LinkEstablished = true;
            Abandoned = false;
            return true;
        }
        // LastCode 0 here means the answer arrived but named another family; a failed receive sets
        // LastCode and falls through to the failure path below.
        if (LastCode == 0) {
            // A device of another family: the line stays raised.
            const std::string question = WrongDeviceQuestion(families);
            if (question.empty() || !framework::AskYesNo(question)) {
                Abandoned = true;
                over = true;
            }
            // For a wrong device the port is made inactive but the line is not released; the
            // attempt is over only if the technician declined.
            Port.SetActive(false);
            return over;
        }
    }
    if (lineUp) {
        // The rate is set back before the line is released, but only when the handshake switched
        // it.
        if (NewProtocol && version >= 0x302)
            Port.SetBaud(savedBaud);
        Port.ReleaseLine();
    }
    Port.SetActive(false);
    // A line that never came up asks no question and returns false, so the caller simply probes
    // again.
    if (lineUp && !framework::AskYesNo(ProbeFailureQuestion(LastCode))) {
        Abandoned = true;
        over = true;
    }
    return over;
}

} // namespace devicelink

#pragma once

#include "devicelink/vek_tavlix_comport.h"

#include <cstdint>
#include <string>

namespace devicelink {

// The device families a connection accepts (bits of AcceptedFamilies).
constexpr uint32_t kFamilyOld = 1; // PERIBLOCK up to 2002
constexpr uint32_t kFamilyNew = 2; // PERIBLOCK from 2002 and VESTRANO

inline constexpr const char* kIdentPeriblock = "Ich bin ein PERIBLOCK!";
inline constexpr const char* kIdentVestrano = "Ich bin ein VESTRANO!";

// Finding and identifying the device on an open port: what the connection
// dialog runs from its timer and the command line runs in a loop. Questions
// go through the framework's message calls.
class tConnectionProbe {
public:
    explicit tConnectionProbe(tTavlixComport& port) : Port(port) {}

    // One probe: raise the line, handshake (new protocol), identify with
    // command 5000. Returns true when the connection attempt is over: a device
    // was accepted (LinkEstablished) or the technician declined to go on
    // (Abandoned).
    bool Probe();

    // The status text for the DSR line; the caller probes only while DSR is high.
    std::string ShowLineState();

    tTavlixComport& Port;
    uint32_t AcceptedFamilies = kFamilyOld;
    bool NewProtocol = true;
    bool LinkEstablished = false;
    bool Abandoned = false;
    bool Busy = false;
    std::string StatusText; // lbConnected, Windows-1252, lines separated by CR
    int LastCode = 0;       // the code of the last failed probe, 0 after success

private:
    int RaiseLine(bool& lineUp);
    int Handshake(uint16_t& version, uint32_t families);
    bool Identify(uint32_t families);
};

// "Fehler (   6) beim Verbindungsaufbau!\rNochmal probieren?"
std::string ProbeFailureQuestion(int code);
// The wrong-device question for the accepted families ("" when none is accepted).
std::string WrongDeviceQuestion(uint32_t families);

} // namespace devicelink

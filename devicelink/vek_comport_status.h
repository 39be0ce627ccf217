#pragma once

#include "devicelink/vek_comport_enumerator.h"

#include <cstdint>
#include <memory>
#include <string>

namespace framework {
class CustomIniFile;
}

namespace devicelink {

// The port chosen last and the port list; lives from before the
// installation window until after it.
class tComPortStatus {
public:
    tComPortStatus();
    explicit tComPortStatus(std::unique_ptr<tComPortEnumerator> enumerator);
    virtual ~tComPortStatus() = default;

    // "Schnittstellennummer" and "Aktualisierung" of the section; the current
    // values are the defaults. Without a settings file they raise.
    virtual void ReadIni(framework::CustomIniFile* Ini, const std::string& Section);
    virtual void WriteIni(framework::CustomIniFile* Ini, const std::string& Section);

    std::unique_ptr<tComPortEnumerator> Enumerator;
    int32_t PortNumber = 1;
    // The list refreshes itself on port arrival and removal: true exactly
    // when they are watched.
    bool AutoUpdate = false;
};

} // namespace devicelink

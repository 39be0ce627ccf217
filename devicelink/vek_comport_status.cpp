/*
 * Keeps the last chosen port number and the auto-refresh switch beside the port enumerator, and
 * loads and stores both under the keys of one settings section. ReadIni and WriteIni raise on a
 * missing settings file before touching any field.
 */
#include "devicelink/vek_comport_status.h"

#include "framework/dev_exception.h"
#include "framework/ini_file.h"
#include "framework/win1252.h"

namespace devicelink {
namespace {
void CheckIni(const framework::CustomIniFile* ini, const char* routine) {
    if (!ini)
        throw framework::EDevException(framework::Win1252("Ungültige Einstellungsdateiinstanz."),
                                       routine);
}
} // namespace

tComPortStatus::tComPortStatus() : tComPortStatus(std::make_unique<tComPortEnumerator>()) {}

tComPortStatus::tComPortStatus(std::unique_ptr<tComPortEnumerator> enumerator)
    : Enumerator(std::move(enumerator)), AutoUpdate(Enumerator->Watching()) {}

void tComPortStatus::ReadIni(framework::CustomIniFile* Ini, const std::string& Section) {
    CheckIni(Ini, "tComPortStatus.ReadIni");
    // The current values serve as defaults for missing keys.
    PortNumber = Ini->ReadInteger(Section, "Schnittstellennummer", PortNumber);
    AutoUpdate = Ini->ReadBool(Section, "Aktualisierung", AutoUpdate);
}

void tComPortStatus::WriteIni(framework::CustomIniFile* Ini, const std::string& Section) {
    CheckIni(Ini, "tComPortStatus.WriteIni");
    Ini->WriteInteger(Section, "Schnittstellennummer", PortNumber);
    Ini->WriteBool(Section, "Aktualisierung", AutoUpdate);
}

} // namespace devicelink

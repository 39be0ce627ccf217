/*
 * Default behaviour of the streamable root: a modified flag, a ClassID that throws for any class
 * that defines none, empty Store and Load, and Clone as a round trip through a memory stream.
 */
#include "framework/tvobject_streamable.h"

#include "framework/exception.h"
#include "framework/tvobject_memory_stream.h"
#include "framework/win1252.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace framework {

std::string ClassNameOf(const tStreamable& object) {
    const char* mangled = typeid(object).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // If demangling fails, the raw typeid name is used, and free accepts the null result.
    // Everything up to and including the last "::" is then dropped.
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

void tStreamable::SetModified(bool value) {
    Modified = Modified || value;
}

bool tStreamable::IsModified() const {
    return Modified;
}

std::uint16_t tStreamable::ClassID() const {
    // Put calls ClassID, so putting an object whose class defines no ID throws here.
    throw Exception(Win1252("Für die Klasse ") + ClassNameOf(*this) +
                    " wurde keine ClassID definiert.");
}

std::uint16_t tStreamable::GetClassID() const {
    return ClassID();
}

void tStreamable::Store(tTVStream&) const {}

void tStreamable::Load(tTVStream&) {}

std::int32_t tStreamable::Query(std::int32_t, std::int32_t) {
    return -1;
}

std::unique_ptr<tStreamable> tStreamable::Clone() const {
    tTVMemoryStream stream(4096);
    // Conversion is switched off so short strings come back byte for byte instead of passing
    // through both code-page conversions. Get finds the class through the registry, so an
    // unregistered class clones to nullptr.
    stream.ConvertStrings = false;
    stream.Put(this);
    stream.SetPosition(0);
    return stream.Get();
}

void tStreamable::ClearModified() {
    Modified = false;
}

} // namespace framework

// Reads one object of any framework class from the bytes and writes it back.
#include "framework/tvobject_memory_stream.h"
#include "framework/tvobject_module.h"
#include "framework/tvobject_streamable.h"
#include "fuzz/silent_dialogs.h"

#include <cstddef>
#include <cstdint>

namespace {

// Class registration and silent dialogs run once per process, through the initialiser of the
// static.
void SetUpOnce() {
    static const bool done =
        (framework::RegisterObjectStreamClasses(), fuzzing::InstallSilentDialogs(), true);
    (void)done;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetUpOnce();
    framework::tTVMemoryStream stream(0);
    stream.Write(data, static_cast<std::int32_t>(size));
    // Rewinds so that Get reads the object from the first written byte.
    stream.SetPosition(0);
    std::unique_ptr<framework::tStreamable> object = stream.Get();
    // Only an object Get returned is written back, into a fresh stream of its own.
    if (object) {
        framework::tTVMemoryStream copy(0);
        copy.Put(object.get());
    }
    return 0;
}

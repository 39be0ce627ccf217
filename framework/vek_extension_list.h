#pragma once

#include "framework/tvobject_collection.h"
#include "framework/tvobject_pstring.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace framework {

class ModuleRegistry;

// A file-name extension (without the dot; "*" for every file) and the kind it belongs to.
class tKelvorExtension : public tStreamable {
public:
    static constexpr std::uint16_t kClassID = 22101;

    tKelvorExtension() = default;
    tKelvorExtension(std::uint8_t kind, std::string_view extension);

    std::uint16_t ClassID() const override { return kClassID; }
    void Store(tTVStream& stream) const override;
    void Load(tTVStream& stream) override;
    void SetExtension(std::string_view extension);

    PString Extension;
    std::uint8_t Kind = 0;
};

// The extensions in insertion order; stored as a bare collection body. Items
// that are not extensions read as missing (nullptr).
class tKelvorExtensionList : public tCollection {
public:
    // Every field zero, for loading.
    tKelvorExtensionList() = default;
    // The sixteen built-in entries.
    static std::unique_ptr<tKelvorExtensionList> Create();

    void* ReadItem(tTVStream& stream) override;

    // The item at index as an extension; nullptr for a missing one.
    tKelvorExtension* ExtensionAt(int index) const { return At<tKelvorExtension>(index); }
};

// The process-wide list; empty at program start.
extern std::unique_ptr<tKelvorExtensionList> ExtensionList;

// Registers tKelvorExtension with the stream classes; later calls do nothing.
void RegisterKelvorExtensionClass();
// The extension-list module: registers tKelvorExtension at its start.
void RegisterExtensionListModule(ModuleRegistry& registry);

// The list stored in bytes (the content of KELVOR.EXT); the built-in list
// when nothing could be read.
std::unique_ptr<tKelvorExtensionList> ExtensionListFromBytes(const std::string& bytes);

// Replaces ExtensionList with the list of folder/KELVOR.EXT, or the built-in
// one when the folder or file is missing or unreadable.
void ReadExtensionList(const std::string& folder);
// Writes ExtensionList to folder/KELVOR.EXT and empties it. The file is
// replaced as a whole; a failure raises EInOutError naming the file and leaves
// the old file as it was.
void WriteExtensionList(const std::string& folder);

} // namespace framework

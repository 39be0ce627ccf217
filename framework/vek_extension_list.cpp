/*
 * Keeps the process-wide list of file-name extensions and their kinds, and moves it to and from
 * KELVOR.EXT in a folder. ReadExtensionList replaces ExtensionList with what LoadList reads from
 * the file. It falls back to the built-in entries from Create whenever the folder, the file or the
 * stream content is unusable. WriteExtensionList takes the list out of ExtensionList, stores it
 * into a memory stream and hands those bytes to WriteFileAtomically. ReadItem takes each item from
 * stream.Get, and RegisterKelvorExtensionClass records the class ID and loader of tKelvorExtension
 * with the stream classes.
 */
#include "framework/vek_extension_list.h"

#include "framework/file_io.h"
#include "framework/module_registry.h"
#include "framework/tvobject_file_stream.h"
#include "framework/tvobject_memory_stream.h"
#include "framework/tvobject_registry.h"

#include <filesystem>

namespace framework {
namespace {

// The kind number and extension text of one default entry.
struct BuiltIn {
    std::uint8_t kind;
    const char* extension;
};

// Kept in insertion order; several extensions share a kind, e.g. PRG and BIN both have kind 1.
constexpr BuiltIn kBuiltIn[] = {
    {0, "*"},    {1, "PRG"},  {1, "BIN"},  {3, "DAT"},  {3, "TAB"},  {5, "CFG"},
    {6, "TXT"},  {7, "LNG"},  {8, "FNT"},  {9, "BMP"},  {10, "LOG"}, {11, "PAR"},
    {12, "KAL"}, {13, "MSK"}, {14, "HLP"}, {15, "UPD"},
};

bool FolderExists(const std::string& folder) {
    // Wildcard characters are rejected before the filesystem is asked; the error_code overload
    // makes a failed query read as "no folder" instead of throwing.
    if (folder.find_first_of("?*") != std::string::npos)
        return false;
    std::error_code ignored;
    return std::filesystem::is_directory(folder, ignored);
}

std::filesystem::path ListFile(const std::string& folder) {
    return std::filesystem::path(folder) / "KELVOR.EXT";
}

// A stream without a whole collection header, or with one the collection
// refused, counts as unreadable.
std::unique_ptr<tKelvorExtensionList> LoadList(tTVStream& stream) {
    constexpr std::int32_t kHeaderSize = 6;
    // A stream shorter than the six-byte collection header never reaches Load; an empty
    // KELVOR.EXT, for example, gives the built-in list.
    if (stream.BytesLeft() < kHeaderSize)
        return tKelvorExtensionList::Create();
    try {
        auto list = std::make_unique<tKelvorExtensionList>();
        list->Load(stream);
        // A stream error discards the result only when nothing was read; a list that loaded, say,
        // three items before the error is kept with those three.
        if (stream.Status() != StreamOk && list->Count == 0)
            return tKelvorExtensionList::Create();
        return list;
    } catch (const std::exception&) {
        return tKelvorExtensionList::Create();
    }
}

} // namespace

std::unique_ptr<tKelvorExtensionList> ExtensionList;

tKelvorExtension::tKelvorExtension(std::uint8_t kind, std::string_view extension)
    : Extension(NewStr(extension)), Kind(kind) {}

void tKelvorExtension::Store(tTVStream& stream) const {
    stream.WriteByte(Kind);
    stream.WriteStr(Extension);
}

void tKelvorExtension::Load(tTVStream& stream) {
    Kind = stream.ReadByte();
    Extension = stream.ReadStr();
}

void tKelvorExtension::SetExtension(std::string_view extension) {
    AssignStr(Extension, extension);
}

std::unique_ptr<tKelvorExtensionList> tKelvorExtensionList::Create() {
    auto list = std::make_unique<tKelvorExtensionList>();
    list->Delta = 5;
    list->SetLimit(10);
    for (const BuiltIn& entry : kBuiltIn) {
        auto extension = std::make_unique<tKelvorExtension>(entry.kind, entry.extension);
        // The entry is released only after Insert returns, so if Insert throws, the unique_ptr
        // still frees it.
        list->Insert(extension.get());
        extension.release();
    }
    return list;
}

void* tKelvorExtensionList::ReadItem(tTVStream& stream) {
    std::unique_ptr<tStreamable> item = stream.Get();
    // A foreign item is freed here when item goes out of scope, and the collection gets nullptr at
    // that index.
    if (!dynamic_cast<tKelvorExtension*>(item.get()))
        return nullptr;
    return item.release();
}

void RegisterKelvorExtensionClass() {
    // The record has static storage, so it lasts as long as the program; the static bool's
    // initialiser runs RegisterStreamClass once only.
    static StreamClassRecord record{tKelvorExtension::kClassID, &LoadStreamable<tKelvorExtension>};
    static const bool registered = (RegisterStreamClass(record), true);
    (void)registered;
}

void RegisterExtensionListModule(ModuleRegistry& registry) {
    registry.Register(ModuleSlot::ExtensionList, &RegisterKelvorExtensionClass, {});
}

std::unique_ptr<tKelvorExtensionList> ExtensionListFromBytes(const std::string& bytes) {
    // The bytes are copied into a memory stream and rewound, so LoadList reads from the start and
    // BytesLeft counts the whole input.
    tTVMemoryStream stream(0);
    stream.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    stream.SetPosition(0);
    return LoadList(stream);
}

void ReadExtensionList(const std::string& folder) {
    // The old list is released before the new one is built.
    ExtensionList.reset();
    if (!FolderExists(folder)) {
        ExtensionList = tKelvorExtensionList::Create();
        return;
    }
    tTVFileStream stream(ListFile(folder).string(), 0);
    ExtensionList = stream.Status() == StreamOk ? LoadList(stream) : tKelvorExtensionList::Create();
}

void WriteExtensionList(const std::string& folder) {
    // Moving out empties ExtensionList on every path, also when the folder is missing or writing
    // raises; the list is destroyed on return.
    const std::unique_ptr<tKelvorExtensionList> list = std::move(ExtensionList);
    if (!list || !FolderExists(folder))
        return;
    // The whole list is stored in memory first, so the file is written in a single replacement and
    // a failing Store leaves the file untouched.
    tTVMemoryStream stream(0);
    list->Store(stream);
    WriteFileAtomically(ListFile(folder),
                        std::string(stream.Memory(), static_cast<std::size_t>(stream.Size())));
}

} // namespace framework

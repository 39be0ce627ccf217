/*
 * Reads and writes language files: a header text with a four-byte length in front, then one
 * streamed tLanguageFile whose collection holds tLanguageFileItem texts. Both loaders open a
 * tCachedStream, from a file name or from bytes, and hand it to ReadLanguageFile. That function
 * checks the header, takes the streamed object, checks its type and checks that the stream was
 * used up exactly. Saving writes the header and the object, then lets Close put the file in place.
 * A nonzero status at any stage becomes a framework::Exception with a German message.
 */
#include "localization/vek_language_file.h"

#include "framework/dev_exception.h"
#include "framework/file_io.h"
#include "framework/vek_format.h"
#include "framework/win1252.h"
#include "localization/collection_items.h"
#include "localization/vek_cache.h"

namespace localization {
namespace {

constexpr std::string_view kHeader = "KELVOR Languagefile";
// These four bytes stand where the length prefix would be and mark a file of the old format, so
// ReadHeader compares them before decoding a length.
constexpr std::string_view kOldFormatMark = "FBPR";
// Both collection arguments are used wherever this file creates Items: in the constructor and in
// Add.
constexpr std::int16_t kItemsLimit = 100;
constexpr std::int16_t kItemsDelta = 50;

// The UTF-8 format text goes through Win1252 before Format fills in the status; [[noreturn]] lets
// callers skip a return after the call.
[[noreturn]] void Raise(const char* utf8Format, std::int16_t status) {
    throw framework::Exception(framework::Format(framework::Win1252(utf8Format), {status}));
}

[[noreturn]] void Raise(const char* utf8Format, std::int16_t status, const std::string& fileName) {
    throw framework::Exception(framework::Format(framework::Win1252(utf8Format),
                                                 {status, framework::FileNameText(fileName)}));
}

[[noreturn]] void NotALanguageFile() {
    throw framework::Exception(
        framework::Win1252("Bei der Datei handelt es sich nicht um eine Sprachdatei."));
}

// A file refused before it was read (a folder, not a regular file, too large,
// a path too long) says so with its name; other failures keep their status
// message.
void CheckOpened(const tCachedStream& stream, const std::string& fileName) {
    // OpenError is tested before Status because a refused file also has status -1 and would
    // otherwise get only the generic open message.
    const int error = stream.OpenError();
    if (framework::RefusedBeforeReading(error))
        throw framework::Exception(
            framework::NotReadMessage(fileName, error, tCachedStream::kMaxFileSize));
    if (stream.Status() != 0)
        Raise("Fehler (%d) beim Öffnen der Datei.", stream.Status());
}

// Everything the file holds must have been read, and nothing more.
void CheckComplete(tCachedStream& stream) {
    // A short read means the object ended early; leftover bytes mean something follows the object;
    // either way the file is rejected.
    if (stream.ReadPastEnd())
        throw framework::Exception(
            framework::Win1252("Die Datei ist unvollständig: sie endet vor ihrem letzten Text."));
    if (stream.BytesLeft() > 0)
        throw framework::Exception(framework::Win1252(
            "Die Datei ist beschädigt: nach ihrem letzten Text folgen weitere Bytes."));
}

// Reads the header text; false when it is not the language file's.
bool ReadHeader(framework::tTVStream& stream) {
    char lengthBytes[4] = {};
    // Fewer than four bytes cannot hold a length, so the file is not taken for a language file.
    if (stream.Read(lengthBytes, 4) != 4)
        return false;
    if (std::string_view(lengthBytes, 4) == kOldFormatMark)
        throw framework::Exception(framework::Win1252(
            "Bei der Datei handelt es sich um eine Sprachdatei im alten Format."));
    std::int32_t length = 0;
    // The length is little-endian: byte 0 is lowest, so the bytes 13 00 00 00 (hex) give 19, the
    // length of kHeader. The shift is done unsigned so a set top bit gives a negative length
    // instead of overflow.
    for (int i = 3; i >= 0; --i)
        length = static_cast<std::int32_t>(static_cast<std::uint32_t>(length) << 8 |
                                           static_cast<unsigned char>(lengthBytes[i]));
    // The length must be positive and fit in what is left, which also bounds the allocation below
    // by the file's size.
    if (length <= 0 || length > stream.BytesLeft())
        return false;
    std::string header(static_cast<size_t>(length), '\0');
    // The count is not checked because the test above already ensured that many bytes remain.
    stream.Read(header.data(), length);
    return framework::SameTextIgnoringCase(header, kHeader);
}

std::unique_ptr<tLanguageFile> ReadLanguageFile(tCachedStream& stream) {
    if (!ReadHeader(stream))
        NotALanguageFile();
    // Holding the object in a unique_ptr frees it on every throw below.
    std::unique_ptr<framework::tStreamable> object = stream.Get();
    if (stream.Status() != 0)
        Raise("Fehler (%d) beim Lesen der Datei.", stream.Status());
    auto* languageFile = dynamic_cast<tLanguageFile*>(object.get());
    if (!languageFile)
        NotALanguageFile();
    CheckComplete(stream);
    // Ownership is released only after CheckComplete, so a rejected stream still frees the object;
    // the typed pointer then takes it over.
    object.release();
    return std::unique_ptr<tLanguageFile>(languageFile);
}

} // namespace

// An item is stored as its text alone.
void tLanguageFileItem::Store(framework::tTVStream& stream) const {
    stream.WriteLongStr(Text);
}

void tLanguageFileItem::Load(framework::tTVStream& stream) {
    stream.ReadLongStr(Text);
}

tLanguageFile::tLanguageFile()
    : Items(std::make_unique<framework::tCollection>(kItemsLimit, kItemsDelta)) {}

void tLanguageFile::Store(framework::tTVStream& stream) const {
    stream.WriteByte(1);
    stream.Put(Items.get());
}

void tLanguageFile::Load(framework::tTVStream& stream) {
    // Items is reset first so a Load that finds the zero byte leaves no earlier items behind.
    Items.reset();
    if (stream.ReadByte() == 0)
        return;
    Items = AsCollection(stream.Get());
}

std::int16_t tLanguageFile::Count() const {
    return static_cast<std::int16_t>(CountOf(Items.get()));
}

void tLanguageFile::Add(const std::string& text) {
    if (!Items)
        Items = std::make_unique<framework::tCollection>(kItemsLimit, kItemsDelta);
    Append(*Items, std::make_unique<tLanguageFileItem>(text));
}

// number is promoted to int before subtracting, so 0 gives index -1 rather than wrapping; text
// number 1 is index 0.
std::string tLanguageFile::GetText(std::uint16_t number) const {
    const auto* item = ItemOf<tLanguageFileItem>(Items.get(), number - 1);
    return item ? item->Text : std::string();
}

std::unique_ptr<tLanguageFile> LoadLanguageFile(const std::string& fileName) {
    // Mode 0 opens for reading; SaveLanguageFile passes kStreamCreate instead.
    tCachedStream stream(fileName, 0);
    CheckOpened(stream, fileName);
    return ReadLanguageFile(stream);
}

std::unique_ptr<tLanguageFile> LoadLanguageFileFromBytes(std::string_view fileBytes) {
    tCachedStream stream(fileBytes);
    // For bytes there is no file to refuse, so only the status is checked; a framed copy whose
    // checksum fails gives -10 here.
    if (stream.Status() != 0)
        Raise("Fehler (%d) beim Öffnen der Datei.", stream.Status());
    return ReadLanguageFile(stream);
}

void SaveLanguageFile(const std::string& fileName, const tLanguageFile* languageFile) {
    if (!languageFile)
        throw framework::EDevException(framework::Win1252("Ungültige Sprachdateiinstanz."),
                                       "SaveLanguageFile");
    tCachedStream stream(fileName, framework::kStreamCreate);
    if (stream.Status() != 0)
        Raise("Fehler (%d) beim Anlegen der Sprachdatei \"%s\".", stream.Status(), fileName);
    stream.WriteLongStr(std::string(kHeader));
    stream.Put(languageFile);
    // Write errors are caught before Close, so a failed save never puts the new file in place.
    if (stream.Status() != 0)
        Raise("Fehler (%d) beim Schreiben der Sprachdatei \"%s\".", stream.Status(), fileName);
    if (const std::int16_t status = stream.Close(); status != 0)
        Raise("Fehler (%d) beim Schreiben der Sprachdatei \"%s\".", status, fileName);
}

// PlainFileBytes writes the same header that SaveLanguageFile writes.
std::string LanguageFileBytes(const tLanguageFile& languageFile) {
    return PlainFileBytes(kHeader, languageFile);
}

} // namespace localization

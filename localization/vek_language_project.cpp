/*
 * Defines the stream form of a language project and of its range items files, and loads and saves
 * them. A tLanguageProject holds collections of tLanguage and tRange entries. A tRangeItems file
 * holds tRangeItem entries, each with a collection of tLanguageItem texts, one per language. Every
 * Load starts with a version byte, and a zero byte leaves the object's fields as they were. An
 * object counts as modified when its own flag or any of its collections is. Project files are read
 * through a file or memory stream, range items files through tCachedStream. FillLanguageFile then
 * turns range items into the numbered texts of a tLanguageFile.
 */
#include "localization/vek_language_project.h"

#include <filesystem>

#include "framework/dev_exception.h"
#include "framework/file_io.h"
#include "framework/module_registry.h"
#include "framework/tvobject_file_stream.h"
#include "framework/tvobject_memory_stream.h"
#include "framework/vek_format.h"
#include "framework/win1252.h"
#include "localization/collection_items.h"
#include "localization/language_classes.h"
#include "localization/vek_cache.h"

namespace localization {
namespace {

constexpr std::string_view kProjectHeader = "KELVOR Language Project";
constexpr std::string_view kRangeItemsHeader = "KELVOR Range Items";
// Every object writes kVersion except the project, which writes 2 so that Load knows Version2Byte
// follows.
constexpr std::uint8_t kVersion = 1;
constexpr std::uint8_t kProjectVersion = 2;

// Reads the version byte; 0 means the object stored nothing else.
bool ReadVersion(framework::tTVStream& stream, std::uint8_t& version) {
    // Beyond this zero test, only tLanguageProject::Load looks at the version value.
    version = stream.ReadByte();
    return version != 0;
}

// A missing collection counts as unmodified, and ClearModified below skips it.
bool IsModified(const framework::tCollection* items) {
    return items && items->IsModified();
}

void ClearModified(framework::tCollection* items) {
    if (items)
        items->ClearModified();
}

// Ownership moves to the typed pointer only when the cast succeeds; otherwise the object is
// destroyed with the parameter.
template <class T> std::unique_ptr<T> TakeAs(std::unique_ptr<framework::tStreamable> object) {
    auto* typed = dynamic_cast<T*>(object.get());
    if (!typed)
        return nullptr;
    object.release();
    return std::unique_ptr<T>(typed);
}

[[noreturn]] void Raise(const char* utf8Format, std::initializer_list<framework::FormatArg> args) {
    throw framework::Exception(framework::Format(framework::Win1252(utf8Format), args));
}

// A file refused before it was read (a folder, not a regular file, too large,
// a path too long) says so with its name.
void CheckNotRefused(int openError, const std::string& fileName, std::int64_t limit) {
    // limit goes into the message only; callers without a size limit pass 0.
    if (framework::RefusedBeforeReading(openError))
        throw framework::Exception(framework::NotReadMessage(fileName, openError, limit));
}

// Unlike the language file's reader, this header is read with ReadLongStr and compared without
// regard to case.
bool ReadHeader(framework::tTVStream& stream, std::string_view expected) {
    std::string header;
    stream.ReadLongStr(header);
    return framework::SameTextIgnoringCase(header, expected);
}

std::unique_ptr<tLanguageProject> ReadProject(framework::tTVStream& stream) {
    // Status is checked first because the stream may not have opened, or its bytes may not have
    // been copied in.
    if (stream.Status() != 0)
        Raise("Fehler (%d) beim Öffnen der Datei.", {stream.Status()});
    const char* notAProject = "Bei der Datei handelt es sich nicht um eine Sprachprojektdatei.";
    if (!ReadHeader(stream, kProjectHeader))
        Raise(notAProject, {});
    auto object = stream.Get();
    if (stream.Status() != 0)
        Raise("Fehler (%d) beim Lesen der Datei.", {stream.Status()});
    // A file with the right header but a different object type is reported as not a project.
    auto project = TakeAs<tLanguageProject>(std::move(object));
    if (!project)
        Raise(notAProject, {});
    return project;
}

// The display name is made once for every message below.
std::unique_ptr<tRangeItems> ReadRangeItems(tCachedStream& stream, const std::string& fileName) {
    const std::string name = framework::FileNameText(fileName);
    // The refusal test comes before Status for the same reason: a refused file also has a nonzero
    // status.
    CheckNotRefused(stream.OpenError(), fileName, tCachedStream::kMaxFileSize);
    if (stream.Status() != 0)
        Raise("Fehler (%d) beim Öffnen der Bereichseintragsdatei \"%s\".", {stream.Status(), name});
    const char* notRangeItems =
        "Bei der Datei \"%s\" handelt es sich nicht um eine Bereichseintragsdatei.";
    if (!ReadHeader(stream, kRangeItemsHeader))
        Raise(notRangeItems, {name});
    auto object = stream.Get();
    if (stream.Status() != 0)
        Raise("Fehler (%d) beim Lesen der Bereichseintragsdatei \"%s\".", {stream.Status(), name});
    auto items = TakeAs<tRangeItems>(std::move(object));
    if (!items)
        Raise(notRangeItems, {name});
    return items;
}

} // namespace

// tLanguageItem

void tLanguageItem::Store(framework::tTVStream& stream) const {
    // Layout: version, language as a byte, text; Load reads the fields in the same order.
    stream.WriteByte(kVersion);
    stream.WriteByte(Language);
    stream.WriteLongStr(Text);
}

void tLanguageItem::Load(framework::tTVStream& stream) {
    std::uint8_t version;
    // A zero version leaves Language and Text unchanged.
    if (!ReadVersion(stream, version))
        return;
    Language = stream.ReadByte();
    stream.ReadLongStr(Text);
}

void tLanguageItem::SetText(const std::string& text) {
    if (text == Text)
        return;
    Text = text;
    SetModified(true);
}

// tRangeItem

void tRangeItem::Store(framework::tTVStream& stream) const {
    stream.WriteByte(kVersion);
    stream.WriteLongStr(Name);
    stream.WriteLongStr(Category);
    // The language items follow the name and the category; Load reads them back as one streamed
    // collection.
    stream.Put(LanguageItems.get());
}

void tRangeItem::Load(framework::tTVStream& stream) {
    std::uint8_t version;
    if (!ReadVersion(stream, version))
        return;
    stream.ReadLongStr(Name);
    stream.ReadLongStr(Category);
    LanguageItems = AsCollection(stream.Get());
}

bool tRangeItem::IsModified() const {
    // A changed language item marks its range item modified without setting the range item's own
    // flag.
    return tStreamable::IsModified() || localization::IsModified(LanguageItems.get());
}

void tRangeItem::ClearModified() {
    tStreamable::ClearModified();
    localization::ClearModified(LanguageItems.get());
}

tLanguageItem* tRangeItem::GetLanguageItem(int index) const {
    return ItemOf<tLanguageItem>(LanguageItems.get(), index);
}

// Null entries are skipped, and the first entry of the language wins over later duplicates.
int tRangeItem::IndexOfLanguage(localization::Language language) const {
    for (int i = 0; i < CountOf(LanguageItems.get()); ++i)
        if (const tLanguageItem* item = GetLanguageItem(i); item && item->Language == language)
            return i;
    return -1;
}

std::string tRangeItem::GetText(localization::Language language) const {
    // When the language has no entry, the -1 goes to GetLanguageItem and the null item gives the
    // empty text.
    const tLanguageItem* item = GetLanguageItem(IndexOfLanguage(language));
    return item ? item->Text : std::string();
}

void tRangeItem::SetText(localization::Language language, const std::string& text) {
    // An existing entry is changed through tLanguageItem::SetText, which marks only that item and
    // only when the text differs.
    if (tLanguageItem* item = GetLanguageItem(IndexOfLanguage(language))) {
        item->SetText(text);
        return;
    }
    if (!LanguageItems)
        LanguageItems = std::make_unique<framework::tCollection>(10, 10);
    Append(*LanguageItems, std::make_unique<tLanguageItem>(language, text));
    // A new entry marks the range item itself, even when the text is empty.
    SetModified(true);
}

bool tRangeItem::MatchesCategory(const std::vector<std::string>& categories) const {
    // An empty list of categories never matches.
    for (const std::string& category : categories)
        if (framework::SameTextIgnoringCase(category, Category))
            return true;
    return false;
}

// tRangeItems

void tRangeItems::Store(framework::tTVStream& stream) const {
    stream.WriteByte(kVersion);
    stream.Put(Items.get());
}

void tRangeItems::Load(framework::tTVStream& stream) {
    std::uint8_t version;
    if (!ReadVersion(stream, version))
        return;
    Items = AsCollection(stream.Get());
}

bool tRangeItems::IsModified() const {
    return tStreamable::IsModified() || localization::IsModified(Items.get());
}

void tRangeItems::ClearModified() {
    tStreamable::ClearModified();
    localization::ClearModified(Items.get());
}

int tRangeItems::Count() const {
    return CountOf(Items.get());
}

tRangeItem* tRangeItems::GetRangeItem(int index) const {
    return ItemOf<tRangeItem>(Items.get(), index);
}

bool tRangeItems::AnyMatchesCategory(const std::vector<std::string>& categories) const {
    // Null entries are skipped; the first matching item ends the search.
    for (int i = 0; i < Count(); ++i)
        if (const tRangeItem* item = GetRangeItem(i); item && item->MatchesCategory(categories))
            return true;
    return false;
}

// tRange

void tRange::Store(framework::tTVStream& stream) const {
    stream.WriteByte(kVersion);
    // The four strings are written in a fixed order that Load must read in the same order.
    for (const std::string* text : {&Name, &Folder, &Further1, &Further2})
        stream.WriteLongStr(*text);
}

void tRange::Load(framework::tTVStream& stream) {
    std::uint8_t version;
    if (!ReadVersion(stream, version))
        return;
    for (std::string* text : {&Name, &Folder, &Further1, &Further2})
        stream.ReadLongStr(*text);
}

std::string tRange::GetFileName() const {
    std::string name = Folder;
    // Folder "C:\texts" and Name "menu" give "C:\texts\menu.dri"; an empty Folder gives
    // "\menu.dri".
    if (name.empty() || name.back() != '\\')
        name += '\\';
    return name + Name + ".dri";
}

// tLanguage

void tLanguage::Store(framework::tTVStream& stream) const {
    stream.WriteByte(kVersion);
    // Layout: version, language as a byte, language file name.
    stream.WriteByte(Language);
    stream.WriteLongStr(FileName);
}

void tLanguage::Load(framework::tTVStream& stream) {
    std::uint8_t version;
    if (!ReadVersion(stream, version))
        return;
    Language = stream.ReadByte();
    stream.ReadLongStr(FileName);
}

std::string tLanguage::GetName() const {
    return GetLanguageName(Language);
}

// tLanguageProject

void tLanguageProject::Store(framework::tTVStream& stream) const {
    // Layout: version 2, the languages, the ranges, then the extra byte.
    stream.WriteByte(kProjectVersion);
    stream.Put(Languages.get());
    stream.Put(Ranges.get());
    stream.WriteByte(Version2Byte);
}

void tLanguageProject::Load(framework::tTVStream& stream) {
    std::uint8_t version;
    if (!ReadVersion(stream, version))
        return;
    Languages = AsCollection(stream.Get());
    Ranges = AsCollection(stream.Get());
    // A version 1 file ends after the ranges, so Version2Byte keeps its value.
    if (version >= 2)
        Version2Byte = stream.ReadByte();
}

bool tLanguageProject::IsModified() const {
    return tStreamable::IsModified() || localization::IsModified(Languages.get()) ||
           localization::IsModified(Ranges.get());
}

void tLanguageProject::ClearModified() {
    tStreamable::ClearModified();
    localization::ClearModified(Languages.get());
    localization::ClearModified(Ranges.get());
}

tLanguage* tLanguageProject::GetLanguage(int index) const {
    return ItemOf<tLanguage>(Languages.get(), index);
}

int tLanguageProject::RangeCount() const {
    return CountOf(Ranges.get());
}

tRange* tLanguageProject::GetRange(int index) const {
    return ItemOf<tRange>(Ranges.get(), index);
}

int tLanguageProject::IndexOfLanguage(localization::Language language) const {
    for (int i = 0; i < CountOf(Languages.get()); ++i)
        if (const tLanguage* entry = GetLanguage(i); entry && entry->Language == language)
            return i;
    return -1;
}

LanguageSet tLanguageProject::GetLanguages() const {
    LanguageSet languages = 0;
    // Each present entry sets its language's bit, so duplicate entries of one language set the
    // same bit once.
    for (int i = 0; i < CountOf(Languages.get()); ++i)
        if (const tLanguage* entry = GetLanguage(i))
            languages |= LanguageBit(entry->Language);
    return languages;
}

// Files

std::unique_ptr<tLanguageProject> LoadLanguageProject(const std::string& fileName) {
    // Project files are read directly from a tTVFileStream rather than from a tCachedStream copy;
    // OpenError is a field of this stream.
    framework::tTVFileStream stream(fileName, 0);
    CheckNotRefused(stream.OpenError, fileName, 0);
    return ReadProject(stream);
}

std::unique_ptr<tLanguageProject> LoadLanguageProjectFromBytes(std::string_view fileBytes) {
    framework::tTVMemoryStream stream(static_cast<std::int32_t>(fileBytes.size()));
    // The bytes are copied into a memory stream sized to hold them, which is then rewound so
    // ReadProject starts at the header.
    stream.Write(fileBytes.data(), static_cast<std::int32_t>(fileBytes.size()));
    stream.Seek(0, 0);
    return ReadProject(stream);
}

std::unique_ptr<tRangeItems> LoadRangeItems(const std::string& fileName) {
    std::error_code error;
    // The error_code form of exists returns false when the test itself fails, so a file that
    // cannot be checked also gives no range items.
    if (!std::filesystem::exists(fileName, error))
        return nullptr;
    tCachedStream stream(fileName, 0);
    return ReadRangeItems(stream, fileName);
}

std::unique_ptr<tRangeItems> LoadRangeItemsFromBytes(std::string_view fileBytes,
                                                     const std::string& fileName) {
    tCachedStream stream(fileBytes);
    return ReadRangeItems(stream, fileName);
}

void SaveRangeProject(const std::string& fileName, const tRangeItems* rangeItems) {
    if (!rangeItems)
        throw framework::EDevException(framework::Win1252("Ungültige Bereichseintragsliste."),
                                       "SaveRangeProject");
    const std::string name = framework::FileNameText(fileName);
    tCachedStream stream(fileName, framework::kStreamCreate);
    if (stream.Status() != 0)
        Raise("Fehler (%d) beim Anlegen der Bereichseintragsdatei \"%s\".",
              {stream.Status(), name});
    stream.WriteLongStr(std::string(kRangeItemsHeader));
    stream.Put(rangeItems);
    // Close runs only after a clean write, and either failure gets the same message, so a failed
    // save leaves the old file in place.
    std::int16_t status = stream.Status();
    if (status == 0)
        status = stream.Close();
    if (status != 0)
        Raise("Fehler (%d) beim Schreiben der Bereichseintragsdatei \"%s\".", {status, name});
}

std::string RangeItemsFileBytes(const tRangeItems& rangeItems) {
    return PlainFileBytes(kRangeItemsHeader, rangeItems);
}

std::string LanguageProjectFileBytes(const tLanguageProject& project) {
    return PlainFileBytes(kProjectHeader, project);
}

void FillLanguageFile(tLanguageFile* languageFile, const tRangeItems* rangeItems,
                      Language language) {
    if (!languageFile)
        throw framework::EDevException(framework::Win1252("Ungültige Sprachdateiinstanz."),
                                       "FillLanguageFile");
    if (!rangeItems)
        throw framework::EDevException(framework::Win1252("Ungültie Eintragslisteninstanz."),
                                       "FillLanguageFile");
    // One text is appended per range item, so text number i + 1 is range item i. A null item still
    // adds an empty text to keep the numbering. Existing texts of languageFile are kept and the
    // new ones follow them.
    for (int i = 0; i < rangeItems->Count(); ++i) {
        const tRangeItem* item = rangeItems->GetRangeItem(i);
        if (!item)
            languageFile->Add(std::string());
        else if (item->IndexOfLanguage(language) >= 0)
            languageFile->Add(item->GetText(language));
        else
            languageFile->Add(item->GetText(0));
    }
}

void RegisterLanguageProjectModule(framework::ModuleRegistry& registry) {
    // The module's start function registers the stream classes, so Get can build these objects
    // only after the module has started.
    registry.Register(framework::ModuleSlot::LanguageProject, &RegisterLanguageProjectClasses, {});
}

} // namespace localization

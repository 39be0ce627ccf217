/*
 * Reads, writes and maintains named sets of numbered folder paths, one of which is current. The
 * stream form is a mark, the set count, then each set's name, its entry count and each entry's
 * number and path. Load leaves no set current, so callers follow it with Update and Select, as
 * Default does for a fresh list. Current, PathOf and ChangeCode all read the selected set.
 */
#include "framework/vek_path_settings.h"

#include "framework/tvobject_stream.h"
#include "framework/vek_nuti.h"

namespace framework {
namespace {
constexpr int32_t kPathSettingsMark = 0x4D504531; // "MPE1"
constexpr int32_t kMaxItems = 16380;

// Counts outside 0..16380 are reported as a short read. An earlier stream error is kept, not
// overwritten.
bool ReadCount(tTVStream& stream, int32_t& count) {
    count = stream.ReadInt32();
    if (stream.Status() == StreamOk && (count < 0 || count > kMaxItems))
        stream.Error(StreamReadShort, 0);
    return stream.Status() == StreamOk;
}
} // namespace

tPathSettingsList tPathSettingsList::Default(const std::string& programFolder,
                                             const std::string& fileName, int16_t programNumber) {
    tPathSettingsList list;
    list.FileName = fileName;
    list.Update(programFolder, programNumber);
    list.Select(kDefaultSettings);
    return list;
}

// Any previous content and selection are discarded before reading, even when the mark is wrong.
void tPathSettingsList::Load(tTVStream& stream) {
    Settings.clear();
    current_ = -1;
    if (stream.ReadInt32() != kPathSettingsMark) {
        if (stream.Status() == StreamOk)
            stream.Error(StreamReadShort, 0);
        return;
    }
    int32_t settings = 0;
    if (!ReadCount(stream, settings))
        return;
    for (int32_t s = 0; s < settings && stream.Status() == StreamOk; ++s) {
        tPathSetting setting;
        stream.ReadLongStr(setting.Name);
        int32_t entries = 0;
        // A set whose entry count is bad is dropped, while sets already read stay in the list. A
        // read error inside the entries ends the loop and keeps the partly read set.
        if (!ReadCount(stream, entries))
            return;
        for (int32_t e = 0; e < entries && stream.Status() == StreamOk; ++e) {
            tPathEntry entry;
            entry.Number = stream.ReadInt32();
            stream.ReadLongStr(entry.Path);
            setting.Entries.push_back(std::move(entry));
        }
        Settings.push_back(std::move(setting));
    }
}

void tPathSettingsList::Store(tTVStream& stream) const {
    stream.WriteInt32(kPathSettingsMark);
    stream.WriteInt32(static_cast<int32_t>(Settings.size()));
    for (const tPathSetting& setting : Settings) {
        stream.WriteLongStr(setting.Name);
        stream.WriteInt32(static_cast<int32_t>(setting.Entries.size()));
        for (const tPathEntry& entry : setting.Entries) {
            stream.WriteInt32(entry.Number);
            stream.WriteLongStr(entry.Path);
        }
    }
}

// Names are compared after UpperShortStr, so "grundeinstellungen" counts as the default set. The
// program number is not used.
void tPathSettingsList::Update(const std::string& programFolder, int16_t /*programNumber*/) {
    bool hasDefault = false;
    for (const tPathSetting& setting : Settings)
        hasDefault = hasDefault || UpperShortStr(setting.Name) == UpperShortStr(kDefaultSettings);
    if (!hasDefault)
        Settings.push_back({kDefaultSettings, {}});
    // Every set, including one just added, gets the program folder as its media entry if it has
    // none.
    for (tPathSetting& setting : Settings) {
        bool hasMedia = false;
        for (const tPathEntry& entry : setting.Entries)
            hasMedia = hasMedia || entry.Number == kMediaEntry;
        if (!hasMedia)
            setting.Entries.push_back({kMediaEntry, programFolder});
    }
}

bool tPathSettingsList::Select(const std::string& name) {
    for (size_t i = 0; i < Settings.size(); ++i)
        if (UpperShortStr(Settings[i].Name) == UpperShortStr(name)) {
            current_ = static_cast<int>(i);
            return true;
        }
    return false;
}

// This points into Settings, so adding sets can invalidate it.
const tPathSettingsList::tPathSetting* tPathSettingsList::Current() const {
    return current_ >= 0 ? &Settings[static_cast<size_t>(current_)] : nullptr;
}

// Example: an old list with no current set against this one with a current set gives 1. Both
// without one gives 0.
int tPathSettingsList::ChangeCode(const tPathSettingsList* old) const {
    const tPathSetting* mine = Current();
    if (!old)
        return mine ? 1 : 0;
    const tPathSetting* theirs = old->Current();
    if (!mine || !theirs)
        return mine == theirs ? 0 : 1;
    return mine->Entries == theirs->Entries ? 0 : 1;
}

std::string tPathSettingsList::PathOf(int32_t number) const {
    // The first entry with the number wins.
    if (const tPathSetting* setting = Current())
        for (const tPathEntry& entry : setting->Entries)
            if (entry.Number == number)
                return entry.Path;
    return {};
}

} // namespace framework

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace framework {

class tTVStream;

// Named sets of numbered folders a program works with ("Grundeinstellungen"
// and one per user); one set is current.
class tPathSettingsList {
public:
    struct tPathEntry {
        int32_t Number = 0;
        std::string Path;
        bool operator==(const tPathEntry&) const = default;
    };
    struct tPathSetting {
        std::string Name;
        std::vector<tPathEntry> Entries;
    };

    static constexpr const char* kDefaultSettings = "Grundeinstellungen";
    // Entry numbers the framework itself knows.
    static constexpr int32_t kMediaEntry = 2048;

    // A list with "Grundeinstellungen" whose media folder is beside the program.
    static tPathSettingsList Default(const std::string& programFolder, const std::string& fileName,
                                     int16_t programNumber);

    void Load(tTVStream& stream);
    void Store(tTVStream& stream) const;

    // Adds what a list of an older program version lacks.
    void Update(const std::string& programFolder, int16_t programNumber);
    // Makes the named set current; false (and the current set unchanged) when there is none.
    bool Select(const std::string& name);
    const tPathSetting* Current() const;
    // 0 when both current sets have the same entries, otherwise 1; without an old list,
    // 1 when this one has a current set.
    int ChangeCode(const tPathSettingsList* old) const;
    // Path of the current set's entry; empty when there is none.
    std::string PathOf(int32_t number) const;

    std::vector<tPathSetting> Settings;
    std::string FileName;

private:
    int current_ = -1;
};

} // namespace framework

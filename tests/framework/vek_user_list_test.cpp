/*
 * Tests tKelvorUserList, which stores users (name, built-in flag, path-settings name) to a stream,
 * loads them back and logs in a user by name, and tPathSettingsList, which holds named sets of
 * numbered paths with a current selection. Load failures show only in the stream's status, so
 * callers have to check it after Load.
 */
#include "framework/tvobject_file_stream.h"
#include "framework/tvobject_memory_stream.h"
#include "framework/vek_path_settings.h"
#include "framework/vek_user_list.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

using namespace framework;

namespace {

// A built-in Admin with no path settings, and a user that is not built in and is bound to the
// Werkstatt settings.
tKelvorUserList TwoUsers() {
    tKelvorUserList users;
    users.Users = {{"Admin", true, ""},
                   {"Pr\xFC"
                    "fer S\xFC"
                    "d",
                    false, "Werkstatt"}};
    return users;
}

} // namespace

TEST(UserList, StoresAndLoadsThroughAStream) {
    tTVMemoryStream stream(0);
    TwoUsers().Store(stream);
    stream.SetPosition(0);
    tKelvorUserList loaded;
    loaded.Load(stream);
    ASSERT_EQ(stream.Status(), StreamOk);
    ASSERT_EQ(loaded.Users.size(), 2u);
    EXPECT_EQ(loaded.Users[1].Name, "Pr\xFC"
                                    "fer S\xFC"
                                    "d");
    EXPECT_EQ(loaded.Users[1].PathSettingsName, "Werkstatt");
    EXPECT_TRUE(loaded.Users[0].BuiltIn);
}

TEST(UserList, LogsInTheLastUserElseTheBuiltInOne) {
    struct Case {
        std::string lastUser, expected;
        bool builtIn;
    };
    for (const Case& c : {Case{"PR\xDC"
                               "FER S\xDC"
                               "D",
                               "Pr\xFC"
                               "fer S\xFC"
                               "d",
                               false},
                          Case{"Niemand", "Admin", true}, Case{"", "Admin", true}}) {
        tKelvorUserList users = TwoUsers();
        // LogIn matches the last user name without regard to case and falls back to the built-in
        // user when the name is unknown or empty, returning true in each of these cases.
        EXPECT_TRUE(users.LogIn("KelvorInstall", 4444, c.lastUser));
        EXPECT_EQ(users.CurrentUserName(), c.expected);
        EXPECT_EQ(users.CurrentUserIsBuiltIn(), c.builtIn);
    }
    tKelvorUserList empty;
    // With no users LogIn fails and the current user name stays empty.
    EXPECT_FALSE(empty.LogIn("KelvorInstall", 4444, "Admin"));
    EXPECT_EQ(empty.CurrentUserName(), "");
}

TEST(UserList, DamagedFilesSetTheStreamStatus) {
    testsupport::TempDir dir;
    tTVMemoryStream good(0);
    TwoUsers().Store(good);
    const std::string bytes(good.Memory(), static_cast<size_t>(good.Size()));
    // Damaged inputs: empty, cut after three bytes, missing the last two bytes, the first four
    // bytes replaced, and the next four bytes replaced; each must leave the stream status other
    // than StreamOk.
    for (const std::string& damaged :
         {std::string(), bytes.substr(0, 3), bytes.substr(0, bytes.size() - 2),
          std::string("XXXX") + bytes.substr(4),
          bytes.substr(0, 4) + std::string("\xFF\xFF\xFF\x7F")}) {
        dir.Write("x.USE", damaged);
        tTVFileStream stream((dir / "x.USE").string(), 0);
        tKelvorUserList users;
        users.Load(stream);
        EXPECT_NE(stream.Status(), StreamOk) << damaged.size();
    }
}

TEST(PathSettings, DefaultListHasTheMediaFolderBesideTheProgram) {
    const auto list = tPathSettingsList::Default("/opt/kelvor/", "/opt/kelvor/K.MPE", 1);
    ASSERT_NE(list.Current(), nullptr);
    EXPECT_EQ(list.Current()->Name, "Grundeinstellungen");
    EXPECT_EQ(list.PathOf(tPathSettingsList::kMediaEntry), "/opt/kelvor/");
    // Numbers without an entry give an empty path. ChangeCode returns 1 against a null list and 0
    // when compared with the same list.
    EXPECT_EQ(list.PathOf(7), "");
    EXPECT_EQ(list.ChangeCode(nullptr), 1);
    EXPECT_EQ(list.ChangeCode(&list), 0);
}

TEST(PathSettings, RoundTripUpdateAndCompare) {
    tPathSettingsList list;
    list.Settings = {{"Meier", {{2048, "/daten/meier/"}, {5, "/tmp/"}}}};
    tTVMemoryStream stream(0);
    list.Store(stream);
    stream.SetPosition(0);
    tPathSettingsList loaded;
    loaded.Load(stream);
    ASSERT_EQ(stream.Status(), StreamOk);
    // Update appends the default Grundeinstellungen set after the loaded one. Select ignores case,
    // and a failed Select keeps the previous selection.
    loaded.Update("/opt/kelvor/", 1);
    ASSERT_EQ(loaded.Settings.size(), 2u);
    EXPECT_EQ(loaded.Settings[1].Name, "Grundeinstellungen");
    ASSERT_TRUE(loaded.Select("MEIER"));
    EXPECT_EQ(loaded.PathOf(2048), "/daten/meier/");
    EXPECT_FALSE(loaded.Select("Schulz"));
    EXPECT_EQ(loaded.Current()->Name, "Meier");
    const auto other = tPathSettingsList::Default("/opt/kelvor/", "", 1);
    // The loaded list differs from a fresh default list, so ChangeCode gives 1.
    EXPECT_EQ(loaded.ChangeCode(&other), 1);
}

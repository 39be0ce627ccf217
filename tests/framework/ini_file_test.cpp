#include "framework/in_out_error.h"
#include "framework/ini_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

using namespace framework;
using testsupport::TempDir;

namespace {

TEST(IniFile, ReadsWithoutRegardToCaseAndGivesDefaults) {
    TempDir dir;
    IniFile ini(
        dir.Write("a.ini", "[Einstellungen]\r\nProtokoll = 1 \r\nName=Wert mit = drin\r\n"));
    EXPECT_EQ(ini.ReadString("EINSTELLUNGEN", "protokoll", "x"), "1");
    EXPECT_EQ(ini.ReadString("einstellungen", "NAME", "x"), "Wert mit = drin");
    EXPECT_EQ(ini.ReadString("Einstellungen", "fehlt", "x"), "x");
    EXPECT_EQ(ini.ReadString("Fehlt", "Protokoll", "x"), "x");
    EXPECT_TRUE(ini.ReadBool("Einstellungen", "Protokoll", false));
}

TEST(IniFile, ReadIntegerAndBool) {
    struct Case {
        const char* value;
        int integer;  // default 7
        bool boolean; // default true
    };
    const Case cases[] = {
        {"0x10", 16, true},
        {"0X1f", 31, true},
        {"$FF", 255, true},
        {"-12", -12, true},
        {"+5", 5, true},
        {"0", 0, false},
        {"2", 2, true},
        {"ja", 7, true},
        {"", 7, true},
        {"12a", 7, true},
        {"0x", 7, true},
        {"$FFFFFFFF", -1, true},
        {"2147483647", 2147483647, true},
        {"2147483648", 7, true},
        {"-2147483648", -2147483647 - 1, true},
        {"$100000000", 7, true},
        {"- 1", 7, true},
        {"--1", 7, true},
    };
    TempDir dir;
    IniFile ini(dir / "n.ini");
    for (const Case& c : cases) {
        ini.WriteString("S", "K", c.value);
        EXPECT_EQ(ini.ReadInteger("S", "K", 7), c.integer) << c.value;
        EXPECT_EQ(ini.ReadBool("S", "K", true), c.boolean) << c.value;
    }
    ini.WriteString("S", "K", "ja");
    EXPECT_FALSE(ini.ReadBool("S", "K", false));
}

} // namespace

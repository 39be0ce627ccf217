// The KELVOR.ini the package puts into /etc changes nothing: every switch in
// it is a commented default, so a machine behaves as without the file until
// its administrator sets one.
#include "framework/ini_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SystemSwitchFileTest, EverySwitchIsACommentedDefault) {
    const framework::IniFile switches(KELVOR_SOURCE_DIR "/packaging/KELVOR.ini");
    EXPECT_EQ(switches.ReadSections(),
              (std::vector<std::string>{"Einstellungen", "Schnittstellen"}));
    for (const std::string& section : switches.ReadSections())
        EXPECT_EQ(switches.ReadSection(section), std::vector<std::string>{}) << section;
}

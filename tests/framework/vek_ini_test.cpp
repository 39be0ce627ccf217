/*
 * Exercises tKelvorIniFile, an INI settings file that, when given a user list, appends an
 * underscore and the upper-cased current user name to each section name, and sends reads, writes
 * and deletions to that mapped section. With a null user list, section names stay as they are.
 * Further tests cover defaults from a missing file and the abstract base tKelvorCustomIniFile,
 * which cannot be built without a CreateIniFile override. They also cover the check each operation
 * makes on the file object, and KonvertINIFiles, which copies FORMINI_ sections from an older
 * program INI into the settings file.
 */
#include "framework/dev_exception.h"
#include "framework/user_list.h"
#include "framework/vek_ini.h"
#include "framework/win1252.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

using namespace framework;
using testsupport::TempDir;

namespace {

// Test user list whose current user name is fixed at construction; only CurrentUserName is
// overridden.
class NamedUser : public tUserList {
public:
    explicit NamedUser(std::string name) : name_(std::move(name)) {}
    std::string CurrentUserName() const override { return name_; }

private:
    std::string name_;
};

TEST(KelvorIniFile, SectionsOfAUserListCarryTheUserName) {
    TempDir dir;
    NamedUser pruefer(Win1252("Prüfer Süd"));
    // The blank in the user name is dropped and the letters are upper-cased, so "Prüfer Süd" gives
    // the suffix PRÜFERSÜD.
    const std::string userSection = Win1252("Sonstige_Einstellungen_PRÜFERSÜD");
    {
        tKelvorIniFile settings(&pruefer, dir / "KelvorInstall.INI");
        EXPECT_EQ(settings.UserSection("Sonstige_Einstellungen"), userSection);
        settings.WriteString("Sonstige_Einstellungen", "Firmenlogo", "logo.bmp");
        // Writing to a section that does not exist creates it under the mapped name, so
        // ReadSections lists only mapped names, in the order they were created.
        settings.WriteBool("Druckereinstellungen", "B", true);
        EXPECT_EQ(settings.ReadString("Sonstige_Einstellungen", "Firmenlogo", ""), "logo.bmp");
        EXPECT_EQ(
            settings.ReadSections(),
            (std::vector<std::string>{userSection, Win1252("Druckereinstellungen_PRÜFERSÜD")}));
    }
    // The first object is destroyed at the end of the block; a second object without a user list
    // then finds the value under the full mapped name, and not under the plain name.
    tKelvorIniFile plain(nullptr, dir / "KelvorInstall.INI");
    EXPECT_EQ(plain.UserSection("Fonts"), "Fonts");
    EXPECT_EQ(plain.ReadString(userSection, "Firmenlogo", ""), "logo.bmp");
    EXPECT_EQ(plain.ReadString("Sonstige_Einstellungen", "Firmenlogo", "-"), "-");

    // An empty user name still gets the underscore; the 302-character name loses its blank and is
    // cut to 255 upper-case characters, so the trailing b is dropped.
    NamedUser nobody("");
    EXPECT_EQ(tKelvorIniFile(&nobody, dir / "x.ini").UserSection("S"), "S_");
    NamedUser longName(std::string(300, 'a') + " b");
    EXPECT_EQ(tKelvorIniFile(&longName, dir / "x.ini").UserSection("S"),
              "S_" + std::string(255, 'A'));
}

TEST(KelvorIniFile, OperationsReachTheFileThroughTheMappedSection) {
    TempDir dir;
    NamedUser user("Max");
    const auto file =
        dir.Write("a.ini", "[Fonts_MAX]\r\nA_Height=0x10\r\nB=2\r\n[Fonts]\r\nA_Height=1\r\n");
    tKelvorIniFile settings(&user, file);
    // The value is read from Fonts_MAX, not from [Fonts], and its 0x10 is parsed as hexadecimal,
    // giving 16.
    EXPECT_EQ(settings.ReadInteger("Fonts", "A_Height", 0), 16);
    EXPECT_EQ(settings.ReadSection("Fonts"), (std::vector<std::string>{"A_Height", "B"}));
    EXPECT_EQ(settings.ReadSectionValues("Fonts"),
              (std::vector<std::string>{"A_Height=0x10", "B=2"}));
    // Deleting B, adding C and erasing a section that does not exist change only Fonts_MAX, and
    // the plain [Fonts] section is left untouched in the written file.
    settings.DeleteKey("Fonts", "B");
    settings.WriteInteger("Fonts", "C", 3);
    settings.EraseSection("Zahlenformate");
    settings.UpdateFile();
    EXPECT_EQ(testsupport::ReadFile(file),
              "[Fonts_MAX]\r\nA_Height=0x10\r\nC=3\r\n[Fonts]\r\nA_Height=1\r\n");
    // Erasing Fonts removes the whole mapped section Fonts_MAX, leaving the plain one.
    settings.EraseSection("Fonts");
    settings.UpdateFile();
    EXPECT_EQ(testsupport::ReadFile(file), "[Fonts]\r\nA_Height=1\r\n");
}

TEST(KelvorIniFile, MissingFileGivesDefaultsAndFirstWriteCreatesIt) {
    TempDir dir;
    {
        // Reads on a missing file return their defaults and do not create the file.
        tKelvorIniFile settings(nullptr, dir / "KelvorInstall.INI");
        EXPECT_EQ(settings.ReadInteger("Druckereinstellungen", "LinkerRand", 200), 200);
        EXPECT_FALSE(settings.ReadBool("Sonstige_Einstellungen", "Debug", false));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "KelvorInstall.INI"));
    {
        // The temporary object is destroyed at the end of the statement, and afterwards the file
        // holds the section with CRLF line ends.
        tKelvorIniFile(nullptr, dir / "KelvorInstall.INI")
            .WriteInteger("Druckereinstellungen", "LinkerRand", 150);
    }
    EXPECT_EQ(dir.Read("KelvorInstall.INI"), "[Druckereinstellungen]\r\nLinkerRand=150\r\n");
}

TEST(KelvorIniFile, AbstractClassCannotBeBuilt) {
    TempDir dir;
    try {
        // The base constructor calls CreateIniFile itself, and the base version throws a plain
        // Exception, not an EDevException, with the message checked below.
        tKelvorCustomIniFile abstract(nullptr, dir / "a.ini");
        FAIL() << "built";
    } catch (const EDevException&) {
        FAIL() << "not a plain exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Aufruf der abstrakten Methode tKelvorCustomIniFile.CreateIniFile.");
    }
}

// A settings file whose file object could not be made.
class WithoutFile : public tKelvorCustomIniFile {
public:
    // DeferCreation stops the base constructor from creating the file object, so the derived
    // constructor can call its own override, which here returns null.
    WithoutFile() : tKelvorCustomIniFile(DeferCreation{}, nullptr, "x.ini") {
        IniFile = CreateIniFile();
    }

protected:
    std::unique_ptr<CustomIniFile> CreateIniFile() override { return nullptr; }
};

TEST(KelvorIniFile, EveryOperationChecksTheFileObject) {
    // The debug flag source returns true for this test and is cleared at the end, so later tests
    // see the default again.
    SetDebugFlagSource([] { return true; });
    WithoutFile settings;
    const std::vector<std::function<void()>> operations = {
        [&] { settings.ReadString("S", "K", ""); },
        [&] { settings.WriteString("S", "K", ""); },
        [&] { settings.ReadInteger("S", "K", 0); },
        [&] { settings.WriteBool("S", "K", true); },
        [&] { settings.ReadFloat("S", "K", 0); },
        [&] { settings.ReadSection("S"); },
        [&] { settings.ReadSections(); },
        [&] { settings.ReadSectionValues("S"); },
        [&] { settings.EraseSection("S"); },
        [&] { settings.DeleteKey("S", "K"); },
        [&] { settings.UpdateFile(); },
    };
    for (size_t i = 0; i < operations.size(); ++i) {
        try {
            operations[i]();
            // Reaching this line means the operation returned without throwing the expected
            // EDevException.
            ADD_FAILURE() << "operation " << i;
        } catch (const EDevException& e) {
            EXPECT_EQ(
                std::string(e.what()),
                Win1252("Ungültige Einstellungsdateiinstanz (tKelvorCustomIniFile.CheckIniFile)."));
        }
    }
    SetDebugFlagSource({});
}

class Migration : public ::testing::Test {
protected:
    std::filesystem::path Program() const { return dir / "Kelvor"; }
    std::filesystem::path Settings() const { return dir / "KelvorInstall.INI"; }
    TempDir dir;
};

// The old INI has two FORMINI_ sections and the settings file has one, so the old FORMINI_
// sections replace the settings' ones. Alt disappears, Left becomes 10 and the blank before 20 is
// trimmed; Andere is not copied, and Druckereinstellungen is kept.
TEST_F(Migration, CopiesFormSectionsWhenTheSettingsHaveFewer) {
    dir.Write("Kelvor.INI", "[FORMINI_Haupt]\r\nLeft=10\r\nTop= 20\r\nName=abc\r\n"
                            "[Andere]\r\nX=1\r\n[FORMINI_Dlg]\r\nWidth=300\r\n");
    dir.Write("KelvorInstall.INI", "[Druckereinstellungen]\r\nLinkerRand=150\r\n"
                                   "[FORMINI_Haupt]\r\nLeft=99\r\nAlt=1\r\n");
    KonvertINIFiles(Program(), Settings());
    EXPECT_EQ(dir.Read("KelvorInstall.INI"),
              "[Druckereinstellungen]\r\nLinkerRand=150\r\n"
              "[FORMINI_Haupt]\r\nLeft=10\r\nTop=20\r\nName=abc\r\n[FORMINI_Dlg]\r\nWidth=300\r\n");
}

// Three cases leave the file byte for byte unchanged: no Kelvor.INI, an old file with no more
// FORMINI_ sections than the settings, and an old file whose name matches the settings file apart
// from case.
TEST_F(Migration, LeavesTheSettingsAloneOtherwise) {
    const std::string settings = "[FORMINI_A]\r\nLeft=1\r\n";
    dir.Write("KelvorInstall.INI", settings);
    KonvertINIFiles(Program(), Settings()); // no old file
    dir.Write("Kelvor.INI", "[FORMINI_B]\r\nLeft=2\r\n");
    KonvertINIFiles(Program(), Settings()); // as many sections
    dir.Write("kelvorinstall.INI", "[FORMINI_B]\r\n[FORMINI_C]\r\n");
    KonvertINIFiles(dir / "kelvorinstall", Settings()); // the same name, case aside
    EXPECT_EQ(dir.Read("KelvorInstall.INI"), settings);
}

} // namespace

/*
 * Checks the sample folders the build generates: each must be read by ReadInstallMen without
 * raising a dialog, give the expected target flags, description, file date, directory and main
 * file, and list five files of bounded size. A second test reads the PERIBLOCK sample's
 * description file raw and checks that it holds a single 80-character line ending in CR LF.
 */
#include "install/install_description.h"

#include "framework/tvobject_codepage.h"
#include "framework/win1252.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace install;

namespace {

// Expected results for one sample folder; the description is compared after the info text is
// converted with framework::Utf8, the other strings as they come.
struct Sample {
    const char* folder;
    bool targetOld, targetNew;
    const char* description; // UTF-8
    const char* directory;
    const char* mainFile;
    const char* fileDate;
};

const std::filesystem::path kSamples = KELVOR_SAMPLES_DIR;

} // namespace

TEST(Samples, EveryGeneratedFolderIsReadyToInstall) {
    framework::SetStringConversion(0);
    for (const Sample& sample : {
             Sample{"PERIBLOCK Messprogramm 2001", true, false,
                    "Messprogramm für PERIBLOCK bis 2001", "MESSPROG", "MESSPROG.EXE",
                    "15.03.2001, 09:30:00"},
             Sample{"VESTRANO Firmware 3.2", false, true,
                    "VESTRANO Firmware 3.2 für Geräte ab 2002", "FIRMWARE", "VST32.BIN",
                    "02.11.2009, 14:05:00"},
             Sample{"OMNIVEX Kalibrierdaten", true, true,
                    "Kalibrierdaten für PERIBLOCK und VESTRANO", "KALIB", "KALIB.DAT",
                    "21.06.2006, 11:45:00"},
         }) {
        SCOPED_TRACE(sample.folder);
        testsupport::ScriptedDialogs dialogs;
        InstallDescription description;
        ASSERT_TRUE(ReadInstallMen(kSamples / sample.folder, description));
        // ScriptedDialogs collects the dialogs shown while it lives, so an empty list means the
        // folder was read without any message.
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_EQ(description.targetOld, sample.targetOld);
        EXPECT_EQ(description.targetNew, sample.targetNew);
        const InstallInfoTexts texts = ShowInstallInfo(description);
        EXPECT_EQ(framework::Utf8(texts.LabBeschr), sample.description);
        EXPECT_EQ(texts.LabFileDate, sample.fileDate);
        EXPECT_EQ(description.info.directory, sample.directory);
        EXPECT_EQ(description.info.mainFileName, sample.mainFile);
        EXPECT_EQ(description.totals.fileCount, 5);
        // A few hundred bytes to about 100 KiB each, listed by size.
        EXPECT_GE(description.files.front().size, 60);
        EXPECT_LE(description.files.back().size, 100 * 1024);
    }
}

TEST(Samples, PeriblockLineHoldsExactlyEightyCharacters) {
    const std::string men =
        testsupport::ReadFile(kSamples / "PERIBLOCK Messprogramm 2001" / kDescriptionFileName);
    // The first CR LF at offset 80 and a size of 82 leave room for exactly one 80-character line
    // and its line end.
    EXPECT_EQ(men.find("\r\n"), 80u);
    EXPECT_EQ(men.size(), 82u);
}

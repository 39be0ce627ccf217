/*
 * Tests OutputFile and ResultFile on real files, links, pipes and devices in a temporary folder.
 * For a regular file, OutputFile leaves the old content in place until Commit replaces it as a
 * whole. Commit keeps the file's permissions, follows a symbolic link to its target and leaves no
 * temporary beside it. Pipes and character devices are written directly. EndAbruptly decides what
 * is left after an end by signal, and a write failure is kept with the file's name and reason.
 * ResultFile puts a running state in place at Open and replaces it only through WriteFinal.
 */
#include "output_file.h"
#include "result_file.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using cli::OutputFile;
using cli::ResultFile;
namespace fs = std::filesystem;

namespace {

// Sorted, so the comparisons do not depend on directory order.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A pipe in the folder with a reader at its other end.
struct ReadPipe {
    // Opening the read end with O_NONBLOCK returns at once, with no writer present, and gives the
    // FIFO a reader, so a later open for writing finds one.
    explicit ReadPipe(const fs::path& path) : path(path) {
        mkfifo(path.c_str(), 0600);
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    }
    ~ReadPipe() { ::close(fd); }
    std::string Read() const {
        std::string bytes;
        char buffer[4096];
        // Reads until read returns 0 or -1. With O_NONBLOCK, an empty pipe that still has a writer
        // gives -1, so Read returns what is there now without blocking.
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<size_t>(n));
        return bytes;
    }
    fs::path path;
    int fd = -1;
};

class OutputFileTest : public testing::Test {
protected:
    testsupport::TempDir dir;
    std::string error;
};

} // namespace

TEST_F(OutputFileTest, ARegularFileIsReplacedAsAWholeOnCommit) {
    const fs::path file = dir.Write("trace.txt", "old trace");
    // An unusual mode, so the test can see that the replacement keeps it rather than creating the
    // file with default permissions.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const auto out = OutputFile::Open(file.string(), error);
    ASSERT_TRUE(out) << error;
    EXPECT_FALSE(out->Direct());
    EXPECT_TRUE(out->Write("new "));
    EXPECT_TRUE(out->Write("trace"));
    EXPECT_EQ(dir.Read("trace.txt"), "old trace") << "untouched until committed";
    EXPECT_TRUE(out->Commit());
    EXPECT_EQ(dir.Read("trace.txt"), "new trace");
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"trace.txt"}) << "no temporary left";

    const auto fresh = OutputFile::Open((dir / "new.txt").string(), error);
    ASSERT_TRUE(fresh) << error;
    fresh->Write("bytes");
    // A file that did not exist is not created by Open or Write, only by Commit.
    EXPECT_FALSE(fs::exists(dir / "new.txt")) << "a new file appears only when committed";
    EXPECT_TRUE(fresh->Commit());
    EXPECT_EQ(dir.Read("new.txt"), "bytes");
}

TEST_F(OutputFileTest, ASymbolicLinkStaysAndTheFileItNamesIsReplaced) {
    dir.Write("real.json", "old");
    fs::create_symlink(dir / "real.json", dir / "link.json");
    const auto out = OutputFile::Open((dir / "link.json").string(), error);
    ASSERT_TRUE(out) << error;
    EXPECT_TRUE(out->Write("new") && out->Commit());
    EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
    EXPECT_EQ(dir.Read("real.json"), "new");
}

TEST_F(OutputFileTest, AnEndBySignalKeepsWhatWasWrittenOrTheOldFile) {
    dir.Write("trace.txt", "old");
    dir.Write("result.json", "old");
    const auto trace = OutputFile::Open((dir / "trace.txt").string(), error);
    const auto result = OutputFile::Open((dir / "result.json").string(), error);
    ASSERT_TRUE(trace && result) << error;
    trace->Write("partial");
    result->Write("partial");
    // Without an earlier Commit, EndAbruptly(true) puts the partial content in place and
    // EndAbruptly(false) keeps the old file. Both return false.
    EXPECT_FALSE(trace->EndAbruptly(true));
    EXPECT_FALSE(result->EndAbruptly(false));
    EXPECT_EQ(dir.Read("trace.txt"), "partial");
    EXPECT_EQ(dir.Read("result.json"), "old");
    // No temporary is left behind in either case.
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"result.json", "trace.txt"}));

    const auto committed = OutputFile::Open((dir / "result.json").string(), error);
    committed->Write("done");
    committed->Commit();
    // After a Commit, EndAbruptly reports true and leaves the committed content as it is.
    EXPECT_TRUE(committed->EndAbruptly(false)) << "in place already";
    EXPECT_EQ(dir.Read("result.json"), "done");
}

TEST_F(OutputFileTest, PipesAndCharacterDevicesAreWrittenDirectly) {
    ReadPipe pipe(dir / "pipe");
    // /dev/zero reached through a link counts as a character device: it is written directly, and
    // the link itself stays.
    fs::create_symlink("/dev/zero", dir / "zero");
    for (const fs::path& path : {pipe.path, dir / "zero"}) {
        SCOPED_TRACE(path);
        const auto out = OutputFile::Open(path.string(), error);
        ASSERT_TRUE(out) << error;
        EXPECT_TRUE(out->Direct());
        EXPECT_TRUE(out->Write("bytes"));
        EXPECT_TRUE(out->Commit());
    }
    EXPECT_EQ(pipe.Read(), "bytes");
    EXPECT_TRUE(fs::is_symlink(dir / "zero"));
    // Direct writing leaves nothing beside the pipe and the link.
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"pipe", "zero"}));
}

TEST_F(OutputFileTest, WhatCannotBeWrittenIsNamedWithTheReason) {
    mkfifo((dir / "unread").c_str(), 0600);
    fs::create_directory(dir / "folder");
    struct Case {
        fs::path path;
        std::string reason;
    };
    // A FIFO with no reader is refused at Open. So are a directory and a path whose folder does
    // not exist, each with the path and its reason.
    const std::vector<Case> cases = {
        {dir / "unread", "nobody reads it"},
        {dir / "folder", "neither a regular file nor a pipe or character device"},
        {dir / "missing" / "result.json", "No such file or directory"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(OutputFile::Open(c.path.string(), error)) << c.path;
        EXPECT_EQ(error, c.path.string() + ": " + c.reason);
    }
    // A control character in a name is escaped in the error, as \x1b.
    fs::create_directory(dir / "x\x1b");
    EXPECT_FALSE(OutputFile::Open((dir / "x\x1b").string(), error));
    EXPECT_NE(error.find("x\\x1b:"), std::string::npos) << "names shown escaped: " << error;
}

TEST_F(OutputFileTest, AWriteErrorIsKeptAndNamesTheFile) {
    // /dev/full fails writes with "No space left on device". After the first failure the object
    // stays failed: later writes and Commit return false, and Error keeps the path with the
    // reason.
    fs::create_symlink("/dev/full", dir / "full");
    const auto out = OutputFile::Open((dir / "full").string(), error);
    ASSERT_TRUE(out) << error;
    EXPECT_FALSE(out->Write("bytes"));
    EXPECT_FALSE(out->Write("more"));
    EXPECT_FALSE(out->Commit());
    EXPECT_TRUE(out->Failed());
    EXPECT_EQ(out->Error(), (dir / "full").string() + ": No space left on device");
}

TEST_F(OutputFileTest, TheResultFileSaysRunningUntilTheFinalResult) {
    dir.Write("result.json", "{\"result\": 32768, \"state\": \"done\"}\n");
    const auto result = ResultFile::Open((dir / "result.json").string(), error);
    ASSERT_TRUE(result) << error;
    // Open replaces the earlier done result at once with the running state, so the earlier result
    // cannot be read as the outcome of this run.
    EXPECT_EQ(dir.Read("result.json"), "{\"state\": \"running\"}\n");
    // EndAbruptly returns false until WriteFinal has put the final text in place.
    EXPECT_FALSE(result->EndAbruptly());
    EXPECT_TRUE(result->WriteFinal("{\"final\": 1}\n", error)) << error;
    EXPECT_EQ(dir.Read("result.json"), "{\"final\": 1}\n");
    EXPECT_TRUE(result->EndAbruptly()) << "the final result is in place";
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"result.json"});
}

TEST_F(OutputFileTest, APipeGetsTheFinalResultOnly) {
    ReadPipe pipe(dir / "pipe");
    const auto result = ResultFile::Open(pipe.path.string(), error);
    ASSERT_TRUE(result) << error;
    // On a pipe nothing is written at Open, so the reader receives only the final JSON.
    EXPECT_EQ(pipe.Read(), "");
    EXPECT_TRUE(result->WriteFinal("{\"final\": 1}\n", error)) << error;
    EXPECT_EQ(pipe.Read(), "{\"final\": 1}\n");
    EXPECT_TRUE(result->EndAbruptly());
}

TEST_F(OutputFileTest, AResultThatCannotBeWrittenIsNamed) {
    // Open fails on a missing folder. On /dev/full, Open succeeds because nothing is written until
    // WriteFinal, which then fails with the path and reason, and EndAbruptly reports false.
    EXPECT_FALSE(ResultFile::Open((dir / "missing" / "r.json").string(), error));
    EXPECT_EQ(error, (dir / "missing" / "r.json").string() + ": No such file or directory");
    fs::create_symlink("/dev/full", dir / "full");
    const auto result = ResultFile::Open((dir / "full").string(), error);
    ASSERT_TRUE(result) << error;
    EXPECT_FALSE(result->WriteFinal("{}\n", error));
    EXPECT_EQ(error, (dir / "full").string() + ": No space left on device");
    EXPECT_FALSE(result->EndAbruptly());
}

/*
 * Exercises the folder that keeps the game's files: where it is placed, which names it accepts,
 * and how reads, appends and replaces behave when something fails. A replace writes its bytes to a
 * temporary beside the target and moves them into place on commit, so readers see either the old
 * file or the new one. Many tests therefore check the directory listing as well as the contents,
 * since a leftover temporary would show there. Opening a folder also clears abandoned temporaries,
 * which the crash and two-writer tests rely on.
 */
#include "platform/services/DataFolder.hpp"

#include "support/Files.hpp"
#include "support/ScopedEnv.hpp"
#include "support/TestEngine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>

using namespace platform;
using testing_support::freshTempDir;
using testing_support::readBytes;
using testing_support::ScopedEnv;
using testing_support::writeBytes;
namespace fs = std::filesystem;

namespace {

// Takes the text's characters as they are, with no terminating zero added.
Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Directory order is unspecified, so the names are sorted to compare with a fixed list. Names
// starting with a dot are included, which is how leftover temporaries are noticed.
std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(DataFolderLocation, CommandLineBeatsEnvironmentBeatsPreferencesFolder) {
    const std::string root = freshTempDir("locate");
    // SDL builds the per-user folder under XDG_DATA_HOME, so the fallback stays inside the test.
    ScopedEnv xdg("XDG_DATA_HOME", root.c_str());
    struct Case {
        const char* dataDir;
        const char* env;
        std::string expected;
    };
    // An empty command-line value counts as not given, and an empty variable counts the same as an
    // unset one. The last two rows keep the trailing slash of the folder SDL returns, since
    // locate() does not trim it.
    const Case cases[] = {
        {"/from/command/line", "/from/env", "/from/command/line"},
        {"", "/from/env", "/from/env"},
        {"", "", root + "/stackrun/"},
        {"", nullptr, root + "/stackrun/"},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so each row sets the variable afresh; a null value
        // stands for unset.
        ScopedEnv env("STACKRUN_DATA_DIR", c.env);
        EXPECT_EQ(DataFolder::locate(c.dataDir, "stackrun").string(), c.expected)
            << "dataDir '" << c.dataDir << "', env " << (c.env ? c.env : "(unset)");
    }
    EXPECT_TRUE(fs::is_directory(root + "/stackrun")) << "SDL makes the per-user folder";
}

TEST(DataFolder, CreatesItsFolderAndJoinsTheGameNamesDirectly) {
    const fs::path dir = fs::path(freshTempDir("df")) / "nested" / "data";
    // Two missing levels have to be created, and the slash at the end must not survive into
    // path(), or appending "/gold.data" would double it.
    DataFolder folder(dir.string() + "/");
    ASSERT_TRUE(folder.available());
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(folder.path(), dir.string()) << "no trailing separator";
    // The game names its files "/gold.data" and appends them to the path.
    EXPECT_EQ(folder.fileOf("/gold.data"), fs::path(folder.path() + "/gold.data"));
    // One leading slash is optional, so both spellings reach the same file.
    EXPECT_EQ(folder.fileOf("gold.data"), folder.fileOf("/gold.data"));
}

TEST(DataFolder, ReplaceCreatesThenOverwritesAndEveryReaderSeesTheLatestBytes) {
    DataFolder folder(freshTempDir("df"));
    EXPECT_FALSE(folder.exists("/gold.data"));
    // Filled beforehand to show that a failed read empties the buffer rather than leaving old
    // bytes for the caller to mistake for content.
    Bytes out{1, 2, 3};
    EXPECT_EQ(folder.readAll("/gold.data", out), ReadStatus::NotFound);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(folder.open("/gold.data").is_open());

    ASSERT_TRUE(folder.replace("/gold.data", bytesOf("first, longer content")));
    ASSERT_TRUE(folder.replace("/gold.data", bytesOf("second")));
    EXPECT_TRUE(folder.exists("gold.data"));
    ASSERT_EQ(folder.readAll("/gold.data", out), ReadStatus::Ok);
    EXPECT_EQ(out, bytesOf("second")) << "a replace leaves nothing of a longer old content";
    std::ifstream in = folder.open("/gold.data");
    ASSERT_TRUE(in.is_open());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "second");
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"gold.data"}) << "no temporaries left";

    // An empty file is a valid result: the status is Ok, which sets it apart from NotFound
    // although the buffer is empty in both cases.
    ASSERT_TRUE(folder.replace("/empty.data", {}));
    EXPECT_EQ(folder.readAll("/empty.data", out), ReadStatus::Ok);
    EXPECT_TRUE(out.empty());
}

TEST(DataFolder, RefusesNamesThatAreNotPlainFilesInsideIt) {
    const fs::path root = freshTempDir("names");
    DataFolder folder((root / "data").string());
    LogCapture quiet;
    // Only one leading slash is dropped, so "//x" still holds a separator and is refused. The last
    // name has the form of the folder's own temporaries; a file called that could be cleared at
    // the next opening.
    for (const char* name : {"", "/", ".", "..", "/..", "../escape", "/../escape", "a/b", "//x", "a\\b",
                             "sub/", ".x.partial-123456"}) {
        SCOPED_TRACE(std::string("name '") + name + "'");
        EXPECT_FALSE(DataFolder::validName(name));
        Bytes out;
        EXPECT_EQ(folder.readAll(name, out), ReadStatus::BadName);
        EXPECT_FALSE(folder.exists(name));
        EXPECT_FALSE(folder.replace(name, bytesOf("x")));
        EXPECT_FALSE(folder.append(name, "x"));
    }
    // Listing the parent catches a "../escape" that got out of the folder.
    EXPECT_EQ(entries(root), std::vector<std::string>{"data"}) << "nothing was written beside the folder";
    EXPECT_TRUE(entries(root / "data").empty());
    // Dots are fine as long as the whole name is not "." or "..", so a hidden file and "a..b" both
    // pass.
    for (const char* name : {"/gold.data", "gold.data", ".hidden", "a..b", "analytics.jsonl"})
        EXPECT_TRUE(DataFolder::validName(name)) << name;
}

TEST(DataFolder, ReadAllStopsAtItsLimitAndTellsUnreadableFromMissing) {
    DataFolder folder(freshTempDir("df"));
    ASSERT_TRUE(folder.replace("big", Bytes(100, 7)));
    Bytes out;
    // The limit is inclusive: 100 bytes fail against 99 and pass against 100. A file that is too
    // large yields no partial content.
    EXPECT_EQ(folder.readAll("big", out, 99), ReadStatus::TooLarge);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(folder.readAll("big", out, 100), ReadStatus::Ok);
    EXPECT_EQ(out.size(), 100u);

    fs::create_directory(folder.fileOf("folder.data"));
    EXPECT_EQ(folder.readAll("folder.data", out), ReadStatus::Failed);
    EXPECT_FALSE(folder.exists("folder.data")) << "a folder is not a file";
}

TEST(DataFolder, OnlyRegularFilesAreOpenedAndAFailedReadSaysWhy) {
    DataFolder folder(freshTempDir("df"));
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a read
    // without a check of the file type would hang the test.
    ASSERT_EQ(::mkfifo(folder.fileOf("pipe").c_str(), 0600), 0);
    fs::create_directory(folder.fileOf("folder"));
    Bytes out;
    std::string cause;
    EXPECT_EQ(folder.readAll("pipe", out, 100, &cause), ReadStatus::Failed) << "and returns at once";
    EXPECT_EQ(cause, "not a regular file: a FIFO");
    EXPECT_EQ(folder.readAll("folder", out, 100, &cause), ReadStatus::Failed);
    EXPECT_EQ(cause, "not a regular file: a folder");
    EXPECT_EQ(folder.unreadable("pipe"), nullptr) << "nothing in it to protect from a save";
    // The replace puts a regular file where the pipe was, and the read below then succeeds.
    EXPECT_TRUE(folder.replace("pipe", bytesOf("now a file")));
    EXPECT_EQ(folder.readAll("pipe", out, 100, &cause), ReadStatus::Ok);
}

// Two programs on one folder: opening it must not take the temporary of a replace the other one
// has under way, while a temporary that nobody holds any more is cleared.
TEST(DataFolderShared, OpeningTheFolderLeavesTheOtherWritersTemporaryAlone) {
    const std::string dir = freshTempDir("df");
    DataFolder first(dir);
    ASSERT_TRUE(first.replace("gold.data", bytesOf("old")));
    PendingFile underWay = first.create("gold.data");
    ASSERT_TRUE(underWay.valid());
    ASSERT_TRUE(underWay.write(bytesOf("from the first")));
    // The folder now holds three files: gold.data, the live temporary and this stale one. Opening
    // it again must bring that down to two.
    writeBytes(fs::path(dir) / ".level.data.partial-Zz9Yy8", bytesOf("left by a crash"));

    LogCapture log;
    // Opened while underWay is still uncommitted, which is the moment the live temporary could be
    // lost.
    DataFolder second(dir);
    EXPECT_EQ(entries(dir).size(), 2u)
        << "gold.data and the live temporary: " << ::testing::PrintToString(entries(dir));
    // The commit needs its temporary to be still there, so it would fail if the second opening had
    // removed it.
    EXPECT_TRUE(underWay.commit()) << ::testing::PrintToString(log.lines());
    Bytes out;
    ASSERT_EQ(second.readAll("gold.data", out), ReadStatus::Ok);
    EXPECT_EQ(out, bytesOf("from the first"));
    EXPECT_TRUE(second.replace("gold.data", bytesOf("from the second")));
    // The first folder object reads what the second one wrote, so neither may answer from
    // remembered contents.
    ASSERT_EQ(first.readAll("gold.data", out), ReadStatus::Ok);
    EXPECT_EQ(out, bytesOf("from the second"));
    EXPECT_EQ(entries(dir), std::vector<std::string>{"gold.data"});
}

TEST(DataFolder, AppendAddsToTheEnd) {
    DataFolder folder(freshTempDir("df"));
    // The first append creates the file; the second, with its leading slash, reaches the same one.
    ASSERT_TRUE(folder.append("log", "one\n"));
    ASSERT_TRUE(folder.append("/log", "two\n"));
    EXPECT_EQ(readBytes(folder.fileOf("log")), bytesOf("one\ntwo\n"));
}

// A crash or a failed write in the middle of a replace must leave the old file whole.
TEST(DataFolderInterruptedReplace, AnAbandonedWriteLeavesTheOldFile) {
    DataFolder folder(freshTempDir("df"));
    ASSERT_TRUE(folder.replace("/gold.data", bytesOf("old value")));
    {
        // The inner scope matters: its end destroys the uncommitted file, and that must remove the
        // temporary without touching gold.data.
        PendingFile pending = folder.create("/gold.data");
        ASSERT_TRUE(pending.valid());
        ASSERT_TRUE(pending.write(bytesOf("new va")));
        EXPECT_EQ(readBytes(folder.fileOf("/gold.data")), bytesOf("old value"))
            << "nothing shows before commit";
        EXPECT_EQ(entries(folder.path()).size(), 2u) << "the new bytes sit in a temporary beside it";
    } // dropped without commit: the process gave up half-way
    EXPECT_EQ(readBytes(folder.fileOf("/gold.data")), bytesOf("old value"));
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"gold.data"});
}

TEST(DataFolderInterruptedReplace, AWriteThatFailsMidwayLeavesTheOldFile) {
    DataFolder folder(freshTempDir("df"));
    const Bytes old = bytesOf("old value");
    ASSERT_TRUE(folder.replace("/gold.data", old));
    LogCapture log;
    {
        // The 64 bytes below exceed the limit, so the write breaks off partway. The limit covers
        // only this block, leaving the checks after it unaffected.
        testing_support::FileSizeLimit limit(16); // the disk fills up after 16 bytes
        EXPECT_FALSE(folder.replace("/gold.data", Bytes(64, 0xAB)));
    }
    EXPECT_EQ(readBytes(folder.fileOf("/gold.data")), old);
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"gold.data"})
        << "the partial temporary is gone";
    EXPECT_TRUE(log.contains("data folder: cannot write gold.data")) << ::testing::PrintToString(log.lines());
}

TEST(DataFolderInterruptedReplace, ATemporaryLeftByACrashIsIgnoredAndClearedOnTheNextOpen) {
    const std::string dir = freshTempDir("df");
    {
        // The first folder object is gone before the leftover is planted, so only the reopening
        // can clear it.
        DataFolder folder(dir);
        ASSERT_TRUE(folder.replace("/gold.data", bytesOf("old value")));
    }
    // What a process killed between write and rename leaves behind.
    writeBytes(fs::path(dir) / ".gold.data.partial-Ab12Cd", bytesOf("new va"));
    // Looks similar but has no leading dot and a shorter ending, so the clearing must leave it
    // alone.
    writeBytes(fs::path(dir) / "notes.partial-keep", bytesOf("not ours"));
    DataFolder reopened(dir);
    Bytes out;
    ASSERT_EQ(reopened.readAll("/gold.data", out), ReadStatus::Ok);
    EXPECT_EQ(out, bytesOf("old value"));
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"gold.data", "notes.partial-keep"}));
}

TEST(DataFolder, AFolderThatCannotBeMadeIsUnavailableNotFatal) {
    const fs::path root = freshTempDir("df");
    writeBytes(root / "taken", bytesOf("a file where the folder should be"));
    LogCapture log;
    DataFolder folder((root / "taken").string());
    EXPECT_FALSE(folder.available());
    EXPECT_TRUE(log.contains("data folder: cannot create")) << ::testing::PrintToString(log.lines());
    Bytes out;
    // Only success is ruled out here; which failure status comes back is left open.
    EXPECT_NE(folder.readAll("/gold.data", out), ReadStatus::Ok);
    EXPECT_FALSE(folder.replace("/gold.data", bytesOf("x")));
    EXPECT_FALSE(folder.append("log", "x"));
}

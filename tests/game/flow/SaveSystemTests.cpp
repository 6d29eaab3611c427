/*
 * Checks the save files byte by byte, and how saving and loading behave when a file, the folder or
 * the disk does not cooperate. The fixture installs the services with a fresh data folder on a
 * test engine; the static SaveSystem calls rely on them, so they have to be in place before the
 * first save or load. Expected contents are made from two reference records by patching, cutting
 * or extending copies, and refusals are recognised by their log lines. Two tests that change the
 * state of the whole process run in a forked child, which reports through its exit code.
 */
#include "game/flow/SaveSystem.hpp"

#include "platform/services/Services.hpp"
#include "platform/services/ServicesModule.hpp"

#include "support/Files.hpp"
#include "support/TestEngine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::LogCapture;
using testing_support::hexBytes;
using testing_support::readBytes;
using testing_support::writeBytes;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The two records as the format's standard writer lays them out.
const Bytes kGold250 =
    hexBytes("00 01 00 00 00 FF FF FF FF 01 00 00 00 00 00 00 00 04 01 00 00 00 0C 53 79 73 74 "
             "65 6D 2E 49 6E 74 33 32 01 00 00 00 07 6D 5F 76 61 6C 75 65 00 08 FA 00 00 00 0B");
// Forty bytes: 28 that every array record has, plus 4 for each of the three elements. The tests
// below patch the object id at offset 18, the element count at 22 and the element type at 26; the
// elements start at 27 and the last byte, 0B, ends the message.
const Bytes kThreeAccessories =
    hexBytes("00 01 00 00 00 FF FF FF FF 01 00 00 00 00 00 00 00 0F 01 00 00 00 03 00 "
             "00 00 08 01 00 00 00 00 00 00 00 01 00 00 00 0B");

class SaveSystemTest : public ::testing::Test {
protected:
    // SaveSystem takes no engine or folder as an argument, so this installation is what points it
    // at the test's own folder.
    void SetUp() override {
        dir = testing_support::freshTempDir("saves");
        platform::installServices(t.engine(), {.appName = "stackrun", .dataDir = dir});
    }
    // The name is joined on directly and needs its leading slash, as in "/gold.data".
    fs::path file(const char* name) const { return fs::path(dir + name); }
    Bytes bytesOf(const char* name) const { return readBytes(file(name)); }

    testing_support::TestEngine t;
    std::string dir;
};

// Overwrites bytes in a copy and keeps its length. The replacement must fit: at + its size may not
// go past the end of b, since nothing here checks it.
Bytes with(Bytes b, std::size_t at, std::initializer_list<std::uint8_t> replacement) {
    std::copy(replacement.begin(), replacement.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
}
// Meant for shortening; a size above the present one would add zero bytes instead.
Bytes cut(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}
Bytes plus(Bytes b, std::initializer_list<std::uint8_t> extra) {
    b.insert(b.end(), extra);
    return b;
}

} // namespace

TEST_F(SaveSystemTest, AFreshFolderGivesTheDefaultsAfterTheNotFoundLine) {
    LogCapture log;
    EXPECT_EQ(SaveSystem::LoadGold(), 0);
    EXPECT_EQ(SaveSystem::LoadLevelIndex(), 0);
    EXPECT_EQ(SaveSystem::LoadGlobalLevelIndex(), 0);
    EXPECT_EQ(log.lines(), std::vector<std::string>(3, "save file not found"));
    // Integers fall back to 0, but an array has a separate missing state, so that a saved empty
    // array can be told from no file.
    EXPECT_EQ(SaveSystem::LoadOwnedAccesories(), std::nullopt);
    EXPECT_EQ(SaveSystem::LoadBoughtAccesories(), std::nullopt);
    EXPECT_EQ(log.lines(), std::vector<std::string>(5, "save file not found")) << "every load says it";
    EXPECT_TRUE(fs::is_empty(dir)) << "loading writes nothing";
}

TEST_F(SaveSystemTest, GoldIsTheFiftyFourBytesOfABoxedInteger) {
    SaveSystem::saveGold(250);
    EXPECT_EQ(bytesOf("/gold.data"), kGold250);
    LogCapture log;
    EXPECT_EQ(SaveSystem::LoadGold(), 250);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SaveSystemTest, IntegersAreLittleEndianTwosComplementAtOffset49) {
    struct Case {
        int value;
        Bytes at49;
    };
    for (const Case& c : {Case{-1, {0xFF, 0xFF, 0xFF, 0xFF}}, Case{INT_MIN, {0x00, 0x00, 0x00, 0x80}},
                          Case{INT_MAX, {0xFF, 0xFF, 0xFF, 0x7F}}, Case{0x01020304, {0x04, 0x03, 0x02, 0x01}},
                          Case{0, {0, 0, 0, 0}}}) {
        SaveSystem::saveGold(c.value);
        const Bytes b = bytesOf("/gold.data");
        // 49 bytes before the value, 4 for the value and 1 to end the message make 54.
        ASSERT_EQ(b.size(), 54u);
        // The lowest byte comes first: 0x01020304 is stored as 04 03 02 01, and INT_MIN as 00 00
        // 00 80.
        EXPECT_EQ(Bytes(b.begin() + 49, b.begin() + 53), c.at49) << c.value;
        EXPECT_EQ(b, with(kGold250, 49, {c.at49[0], c.at49[1], c.at49[2], c.at49[3]}))
            << "only the value differs";
        EXPECT_EQ(SaveSystem::LoadGold(), c.value);
    }
}

TEST_F(SaveSystemTest, EachIntegerHasItsOwnFile) {
    // Three different values, so that two calls sharing a file, or a load reading the wrong one,
    // would show.
    SaveSystem::saveGold(11);
    SaveSystem::saveLevel(7);
    SaveSystem::saveGlobalLevel(42);
    EXPECT_EQ(bytesOf("/gold.data"), with(kGold250, 49, {11, 0, 0, 0}));
    EXPECT_EQ(bytesOf("/level.data"), with(kGold250, 49, {7, 0, 0, 0}));
    EXPECT_EQ(bytesOf("/gloabalLevel.data"), with(kGold250, 49, {42, 0, 0, 0}));
    EXPECT_EQ(SaveSystem::LoadGold(), 11);
    EXPECT_EQ(SaveSystem::LoadLevelIndex(), 7);
    EXPECT_EQ(SaveSystem::LoadGlobalLevelIndex(), 42);
}

TEST_F(SaveSystemTest, AccessoryArraysAreTwentyEightBytesPlusFourPerElement) {
    const std::vector<int> three = {1, 0, 1};
    SaveSystem::saveOwnedAccesories(three);
    EXPECT_EQ(bytesOf("/accessories.data"), kThreeAccessories);
    EXPECT_EQ(SaveSystem::LoadOwnedAccesories(), three);

    SaveSystem::saveBougthAccesories({});
    const Bytes empty = bytesOf("/bought.data");
    EXPECT_EQ(empty.size(), 28u);
    // The first 27 bytes stop just before the elements. With the count at 22 set to zero and the
    // end byte added, that gives the 28 bytes of an empty array.
    EXPECT_EQ(empty, plus(with(cut(kThreeAccessories, 27), 22, {0, 0, 0, 0}), {0x0B}));
    const auto read = SaveSystem::LoadBoughtAccesories();
    ASSERT_TRUE(read.has_value()) << "an empty array is not a missing one";
    EXPECT_TRUE(read->empty());

    // Nine elements, so 28 + 36 = 64 bytes. The values show that the array keeps whole integers,
    // not just the flags 0 and 1.
    const std::vector<int> many = {-1, 2, INT_MIN, INT_MAX, 0, 1, 1, 0, 5};
    SaveSystem::saveBougthAccesories(many);
    EXPECT_EQ(bytesOf("/bought.data").size(), 28u + 4 * many.size());
    EXPECT_EQ(SaveSystem::LoadBoughtAccesories(), many);
    EXPECT_EQ(SaveSystem::LoadOwnedAccesories(), three) << "the two arrays are separate files";
}

TEST_F(SaveSystemTest, AFileWithoutTheExpectedRecordReadsAsMissingAndSaysWhy) {
    // A complete array record with one element, 28 + 4 = 32 bytes. It is put in an integer file,
    // where only the kind of record is wrong.
    const Bytes array1 =
        hexBytes("00 01 00 00 00 FF FF FF FF 01 00 00 00 00 00 00 00 0F 01 00 00 00 01 00 00 00 08 "
                 "05 00 00 00 0B");
    struct Case {
        const char* file; // an integer file or an accessory file
        Bytes content;
        // The words expected in brackets in the log line; they tell which check refused the file.
        const char* fault;
    };
    // Most rows change one thing in a good record. Three elements end at 27 + 12 = 39, so a cut at
    // 35 loses the last element and a cut at 39 only the end byte. A count of 2 makes the reader
    // look for the end at 35, where the third element starts. The count 0x40000000 times 4 is
    // 2^32, which wraps to 0 in 32 bits; the length check has to refuse it all the same, before
    // any elements are read.
    const Case cases[] = {
        {"/gold.data", {}, "empty"},
        {"/gold.data", cut(kGold250, 9), "ends early"},
        {"/gold.data", cut(kGold250, 17), "ends early"},
        {"/gold.data", cut(kGold250, 40), "ends early"},
        {"/gold.data", cut(kGold250, 53), "ends early"},
        {"/gold.data", with(kGold250, 53, {0x00}), "no message end"},
        {"/gold.data", plus(kGold250, {0x0B}), "trailing bytes"},
        {"/gold.data", with(kGold250, 9, {0x02}), "no stream header"},        // format version 2.0
        {"/gold.data", with(kGold250, 1, {0x02}), "no stream header"},        // another root object
        {"/gold.data", with(kGold250, 33, {'6', '4'}), "not an Int32 value"}, // "System.Int64"
        {"/gold.data", with(kGold250, 48, {0x09}), "not an Int32 value"},     // primitive type Int64
        {"/gold.data", with(kGold250, 40, {'M'}), "not an Int32 value"},      // another member name
        {"/level.data", array1, "holds another record type"},
        {"/gloabalLevel.data", hexBytes("32 35 30 0A"), "no stream header"}, // "250\n" as text
        {"/gold.data", Bytes(SaveSystem::kMaxFileSize + 1, 0), "too large"},
        {"/accessories.data", kGold250, "holds another record type"},
        {"/accessories.data", cut(kThreeAccessories, 25), "ends early"},
        {"/accessories.data", cut(kThreeAccessories, 35), "ends before its last element"},
        {"/accessories.data", cut(kThreeAccessories, 39), "ends early"},
        {"/accessories.data", with(kThreeAccessories, 22, {0xFF, 0xFF, 0xFF, 0x7F}),
         "ends before its last element"},
        {"/accessories.data", with(kThreeAccessories, 22, {0x00, 0x00, 0x00, 0x40}),
         "ends before its last element"},
        {"/accessories.data", with(kThreeAccessories, 22, {0xFF, 0xFF, 0xFF, 0xFF}),
         "negative element count"},
        {"/accessories.data", with(kThreeAccessories, 22, {0x02, 0, 0, 0}), "no message end"},
        {"/bought.data", with(kThreeAccessories, 26, {0x09}), "not an Int32 array"},
        {"/bought.data", with(kThreeAccessories, 18, {0x02}), "unexpected object id"},
        {"/bought.data", plus(kThreeAccessories, {0x00, 0x00}), "trailing bytes"},
        {"/bought.data", with(kThreeAccessories, 0, {0x0B}), "no stream header"},
    };
    // Keyed by file, so that each content is read by the load that owns that file. Missing means 0
    // for the integers and no value for the arrays.
    const std::map<std::string, std::function<bool()>> readsAsMissing = {
        {"/gold.data", [] { return SaveSystem::LoadGold() == 0; }},
        {"/level.data", [] { return SaveSystem::LoadLevelIndex() == 0; }},
        {"/gloabalLevel.data", [] { return SaveSystem::LoadGlobalLevelIndex() == 0; }},
        {"/accessories.data", [] { return !SaveSystem::LoadOwnedAccesories().has_value(); }},
        {"/bought.data", [] { return !SaveSystem::LoadBoughtAccesories().has_value(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.fault);
        writeBytes(file(c.file), c.content);
        // A new capture for each case, so the comparison below also proves that the load logs one
        // line and no more.
        LogCapture log;
        EXPECT_TRUE(readsAsMissing.at(c.file)());
        EXPECT_EQ(log.lines(), std::vector<std::string>{std::string("save file ") + c.file + " is damaged (" +
                                                        c.fault + "), using the default"});
        fs::remove(file(c.file));
    }
}

// A FIFO would block a plain open for reading until some writer came; nothing but a regular file is
// opened, and each kind is named in the line. A save then replaces it where a rename can.
TEST_F(SaveSystemTest, ASavePathThatIsNotARegularFileIsDamagedAndSaysWhatItIs) {
    struct Case {
        const char* kind;
        std::function<void(const fs::path&)> make;
        // A rename can put a file over a FIFO or a symbolic link, but not over a folder.
        bool replaceable;
    };
    // The device is reached through a link: the load looks at what the link leads to and reports a
    // device, while the save replaces the link itself and leaves /dev/zero alone. Reading
    // /dev/zero would never come to an end.
    const Case cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, false},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, true},
        {"a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        c.make(file("/gold.data"));
        LogCapture log;
        EXPECT_EQ(SaveSystem::LoadGold(), 0);
        EXPECT_EQ(log.lines(), std::vector<std::string>{std::string("save file /gold.data is damaged (not a "
                                                                    "regular file: ") +
                                                        c.kind + "), using the default"});
        SaveSystem::saveGold(5);
        if (c.replaceable) {
            EXPECT_EQ(SaveSystem::LoadGold(), 5);
        } else {
            EXPECT_TRUE(log.contains("save file /gold.data could not be written; nothing is saved"))
                << ::testing::PrintToString(log.lines());
        }
        // Removes a folder as well as a file, so the next kind can be made at the same path.
        fs::remove_all(file("/gold.data"));
    }
}

TEST_F(SaveSystemTest, ARecordTheReaderWouldRefuseIsNotWrittenAndTheOldFileStays) {
    const std::vector<int> old = {1, 0, 1};
    SaveSystem::saveOwnedAccesories(old);
    // 28 + 4 * 16377 = 65536 bytes: the largest record a save file may hold.
    const std::vector<int> largest(16377, 1);
    SaveSystem::saveBougthAccesories(largest);
    EXPECT_EQ(bytesOf("/bought.data").size(), SaveSystem::kMaxFileSize);
    EXPECT_EQ(SaveSystem::LoadBoughtAccesories(), largest);

    LogCapture log;
    // One element more makes 28 + 4 * 16378 = 65540 bytes. The load refuses anything above the
    // limit, so writing this record would trade a readable value for one that reads as missing.
    SaveSystem::saveOwnedAccesories(std::vector<int>(16378, 1));
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"save file /accessories.data was not written: its 65540 bytes "
                                       "are more than the 65536 a save file may hold; it keeps its "
                                       "old value"});
    EXPECT_EQ(SaveSystem::LoadOwnedAccesories(), old);
}

TEST_F(SaveSystemTest, AFailedFirstSaveDoesNotClaimAnOldValue) {
    LogCapture log;
    {
        // The record is 54 bytes long, so it cannot be completed within 30. The inner block lifts
        // the limit again before the checks.
        testing_support::FileSizeLimit limit(30);
        SaveSystem::saveGold(999);
    }
    EXPECT_EQ(log.count("save file /gold.data could not be written; nothing is saved"), 1)
        << ::testing::PrintToString(log.lines());
    // The message depends on whether there was a file before: with none, there is no old value to
    // promise, and no partial file may appear either.
    EXPECT_FALSE(log.contains("keeps its old value"));
    EXPECT_FALSE(fs::exists(file("/gold.data")));
}

// Run in a child process: as root, it drops to an ordinary user first, for whom mode 000 means
// something. Its exit code is the count of failed checks.
TEST_F(SaveSystemTest, AFileThatCannotBeReadSaysWhyAndIsNotSavedOverInThisRun) {
    SaveSystem::saveGold(250);
    // Any user may write in the folder, so replacing the file there would be possible. The save
    // below is therefore held back by the earlier failed load, not by the folder's permissions.
    fs::permissions(dir, fs::perms::all);
    fs::permissions(file("/gold.data"), fs::perms::none);
    // Giving up root cannot be undone, so it is done in a child and the test program keeps its
    // rights.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because after setuid the process may no longer change it. Exit
        // code 100 stands apart from the failure count, which is at most 3.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
        LogCapture log;
        // A failed EXPECT in the child would not reach the parent, so failures are counted and
        // handed over by _exit, which also skips the exit handlers of the test program.
        int failures = 0;
        failures += SaveSystem::LoadGold() != 0;
        failures +=
            !log.contains("save file /gold.data cannot be read (Permission denied), using the default; "
                          "it is not saved over in this run");
        SaveSystem::saveGold(7);
        failures += !log.contains("save file /gold.data could not be written; it keeps its old value");
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 100) << "could not drop to an ordinary user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "checks that failed in the child";
    // Makes the file readable again for a parent that is not root, which could not compare the
    // bytes otherwise.
    fs::permissions(file("/gold.data"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(bytesOf("/gold.data"), kGold250) << "the value that could not be read is still there";
}

TEST(SaveSystemFolder, ADataFolderPathThatIsAFileIsNamedInsteadOfNotFound) {
    const std::string root = testing_support::freshTempDir("saves_taken");
    const std::string taken = root + "/taken";
    writeBytes(taken, Bytes{1, 2, 3});
    testing_support::TestEngine t;
    LogCapture log;
    // The data folder's path is already taken by a plain file, so no save file can exist below it.
    // The load names this cause, because "not found" would look like an ordinary first start.
    platform::installServices(t.engine(), {.appName = "stackrun", .dataDir = taken});
    EXPECT_EQ(SaveSystem::LoadGold(), 0);
    EXPECT_TRUE(log.contains("save file /gold.data cannot be read: the data folder " + taken +
                             " is not a folder, using the default"))
        << ::testing::PrintToString(log.lines());
    EXPECT_FALSE(log.contains("save file not found"));
    SaveSystem::saveGold(1);
    EXPECT_TRUE(log.contains("save file /gold.data could not be written; nothing is saved"));
    // The failed save must not replace or change the file that stands in the folder's place.
    EXPECT_EQ(readBytes(taken), (Bytes{1, 2, 3}));
}

// With the default action, going past a file-size limit kills the process on the spot. Run in a
// child so that a regression fails this test instead of the whole program.
TEST(SaveSystemFileSizeLimit, AWritePastTheLimitFailsWithFileTooLargeAndKeepsTheOldValue) {
    const std::string dir = testing_support::freshTempDir("saves_fsize");
    {
        // This engine is gone before the fork, so the child builds its own on the same folder and
        // finds 250 already saved.
        testing_support::TestEngine t;
        platform::installServices(t.engine(), {.appName = "stackrun", .dataDir = dir});
        SaveSystem::saveGold(250);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set before the services are installed, so whatever keeps the signal from ending the
        // process has to come from the code that runs after this line.
        std::signal(SIGXFSZ, SIG_DFL);
        testing_support::TestEngine t;
        platform::installServices(t.engine(), {.appName = "stackrun", .dataDir = dir});
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered. The 54-byte record crosses it at byte 30, part-way
        // through the write.
        limit.rlim_cur = 30;
        setrlimit(RLIMIT_FSIZE, &limit);
        LogCapture log;
        SaveSystem::saveGold(999);
        int failures = 0;
        failures += !log.contains("data folder: cannot write gold.data: File too large");
        failures += !log.contains("save file /gold.data could not be written; it keeps its old value");
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Checked before the exit code, which has no meaning for a child that was killed by a signal.
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "checks that failed in the child";
    EXPECT_EQ(readBytes(fs::path(dir) / "gold.data"), kGold250);
}

TEST_F(SaveSystemTest, TheNextSaveReplacesADamagedFile) {
    // A damaged file can be read but holds no usable value, so it may be replaced. A file that
    // could not be opened for lack of permission is kept instead.
    writeBytes(file("/gold.data"), cut(kGold250, 30));
    SaveSystem::saveGold(250);
    EXPECT_EQ(bytesOf("/gold.data"), kGold250);
    EXPECT_EQ(SaveSystem::LoadGold(), 250);
}

// Saving used to truncate the file and write it in place; a failure part-way lost the progress.
TEST_F(SaveSystemTest, ASaveThatFailsPartWayKeepsThePreviousValue) {
    SaveSystem::saveGold(250);
    SaveSystem::saveOwnedAccesories(std::vector<int>{1, 0, 1});
    LogCapture log;
    {
        testing_support::FileSizeLimit limit(30); // the disk fills up 30 bytes into the new record
        SaveSystem::saveGold(999);
        // 28 + 4 * 20 = 108 bytes, so this record also runs into the limit of 30, as the 54 bytes
        // of gold do.
        SaveSystem::saveOwnedAccesories(std::vector<int>(20, 1));
    }
    EXPECT_EQ(log.count("could not be written; it keeps its old value"), 2);
    EXPECT_EQ(bytesOf("/gold.data"), kGold250);
    EXPECT_EQ(SaveSystem::LoadGold(), 250);
    EXPECT_EQ(SaveSystem::LoadOwnedAccesories(), (std::vector<int>{1, 0, 1}));
    // The folder is listed because the loads above would not notice a half-written file left under
    // another name.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"accessories.data", "gold.data"})) << "no temporaries left";
}

TEST(SaveSystemWithoutServices, LoadsGiveDefaultsAndSavesAreDroppedWithAnError) {
    testing_support::TestEngine t; // no services installed
    LogCapture log;
    SaveSystem::saveGold(3);
    EXPECT_EQ(SaveSystem::LoadGold(), 0);
    EXPECT_EQ(SaveSystem::LoadBoughtAccesories(), std::nullopt);
    // One line for each of the three calls, the save as well as both loads: without services there
    // is no folder to look in, so nothing is reported as not found.
    EXPECT_EQ(log.count("save system: no engine services, so no data folder"), 3);
}

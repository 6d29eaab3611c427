/*
 * Checks the command-line parser on its own, with no engine and no files. The parse helper puts a
 * program name in front of the arguments and returns the options together with an error text; ok()
 * tells whether that result can be used. One test reads accepted values, one matches fragments of
 * the messages for mistakes, and the last holds the help text against the list of options, so a
 * new option should be added in all three.
 */
#include "platform/app/ProgramOptions.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {
ParsedOptions parse(std::vector<const char*> args) {
    // Stands in for argv[0], which is the program's own name and not an option.
    args.insert(args.begin(), "prog");
    return parseProgramOptions(static_cast<int>(args.size()), args.data());
}
} // namespace

TEST(ProgramOptions, ReadsEveryOptionInBothSpellings) {
    // Mixes "--name value" with "--name=value". In --dump-at=5=out/b.json the first '=' after the
    // name ends the option and the next one parts the frame from the file.
    const ParsedOptions p =
        parse({"--headless", "--frames", "5", "--scene=samples/a.json", "--data-dir", "/tmp/d", "--input",
               "in.json", "--dump-at", "2=a.json", "--dump-at=5=out/b.json", "--record", "rec.json",
               "--seed=18446744073709551615"});
    ASSERT_TRUE(p.ok()) << p.error;
    const ProgramOptions& o = p.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 5);
    EXPECT_EQ(o.scene, "samples/a.json");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.inputScript, "in.json");
    // Fatal, since dumps[1] is read below.
    ASSERT_EQ(o.dumps.size(), 2u);
    EXPECT_EQ(o.dumps[1].frame, 5u);
    EXPECT_EQ(o.dumps[1].file, "out/b.json");
    EXPECT_EQ(o.recordFile, "rec.json");
    // The largest 64-bit value, which a signed or floating-point parse would not keep.
    EXPECT_EQ(o.seed, std::optional<std::uint64_t>(18446744073709551615ull));
    // A seed of 0 has to stay distinct from no seed at all, which is why the option is an optional
    // and not a plain number.
    EXPECT_EQ(parse({"--seed", "0"}).options.seed, std::optional<std::uint64_t>(0));
    EXPECT_FALSE(parse({}).options.seed) << "no seed given: the recording's or the default";

    // Without --headless, screenshots are allowed, and frame 9 of 9 still counts as within the
    // run.
    const ParsedOptions w =
        parse({"--frames", "9", "--screenshot-at", "3=a.png", "--screenshot-at", "9=b.png"});
    ASSERT_TRUE(w.ok()) << w.error;
    EXPECT_FALSE(w.options.headless);
    EXPECT_EQ(w.options.screenshots.size(), 2u);
    EXPECT_TRUE(parse({"--check"}).ok()) << "checking needs no frame count";
    EXPECT_TRUE(parse({}).ok());
}

TEST(ProgramOptions, MistakesGetAMessageSayingWhatIsWrong) {
    struct Case {
        std::vector<const char*> args;
        const char* says;
    };
    // Several cases sit right at a limit: 0 frames is one too few, and 18446744073709551616 is one
    // above the largest seed. "-1" must be refused and not wrap round to a huge number, and "12x"
    // must not pass as 12. Others are valid options that do not go together, such as a dump at
    // frame 9 of 5.
    const Case cases[] = {
        {{"--frames", "abc"}, "--frames needs a whole number of frames from 1, not \"abc\""},
        {{"--frames", "0"}, "--frames needs a whole number"},
        {{"--frames", "12x"}, "not \"12x\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"-x"}, "unknown option \"-x\""},
        {{"--dump-at", "3"}, "--dump-at needs FRAME=FILE"},
        {{"--dump-at", "zero=f.json"}, "--dump-at needs FRAME=FILE"},
        {{"--screenshot-at", "4="}, "--screenshot-at needs FRAME=FILE"},
        {{"--frames", "5", "--dump-at", "9=f.json"}, "--dump-at 9 is after the last frame (--frames 5)"},
        {{"--headless", "--frames", "2", "--screenshot-at", "1=f.png"}, "--screenshot-at needs the window"},
        {{"--headless"}, "--headless needs --frames N"},
        {{"--headless=yes", "--frames", "1"}, "--headless takes no value"},
        {{"--seed", "-1"}, "--seed needs a whole number from 0 to 18446744073709551615, not \"-1\""},
        {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
        {{"--seed", "7x"}, "not \"7x\""},
        {{"--seed="}, "--seed needs a whole number"},
        {{"--record="}, "--record needs a file name"},
        {{"--record", "r.json", "--check"}, "--record has nothing to record with --check"},
        {{"--input", "a.json", "--record", "a.json"},
         "--record a.json would write over the --input it plays"},
    };
    for (const Case& c : cases) {
        const ParsedOptions p = parse(c.args);
        EXPECT_FALSE(p.ok()) << c.says;
        EXPECT_NE(p.error.find(c.says), std::string::npos) << "got: " << p.error;
    }
}

TEST(ProgramOptions, HelpNamesEveryOption) {
    // Asking for help does not cover up an earlier mistake.
    EXPECT_TRUE(parse({"--frames", "x", "--help"}).ok() == false) << "a mistake before --help still counts";
    EXPECT_TRUE(parse({"--help"}).options.help);
    const std::string help = programHelp("crowdkit");
    for (const char* option : {"--headless", "--frames N", "--scene FILE", "--data-dir DIR", "--input SCRIPT",
                               "--dump-at FRAME=FILE", "--screenshot-at FRAME=FILE", "--check", "--help",
                               "--record FILE", "--seed N", "\"frameTime\"", "\"keyDown\""})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    // rfind with position 0 tries the very start and nowhere else, so this checks that the help
    // begins with the usage line.
    EXPECT_EQ(help.rfind("usage: crowdkit", 0), 0u);
}

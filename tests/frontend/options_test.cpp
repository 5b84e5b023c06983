// SPDX-License-Identifier: MIT
#include "frontend/launch/options.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace cap {
namespace {

// Puts a program name in front, since parse_options expects the arguments as main receives them,
// with the first real one at index 1. The vector is a copy that dies on return, so the result must
// not hold on to the argument array itself.
ParsedOptions parse(std::vector<const char *> args) {
    args.insert(args.begin(), "capitolium");
    return parse_options(static_cast<int>(args.size()), args.data());
}

// Automatic is a value of its own, which lets the program tell that no front end was asked for.
TEST(Options, NoArgumentsPlayInTheCurrentFolderWithTheAutomaticFrontEnd) {
    ParsedOptions p = parse({});
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.options.front_end, FrontEndChoice::Automatic);
    EXPECT_EQ(p.options.data_dir, "");
    EXPECT_FALSE(p.options.user_data);
}

TEST(Options, EachOptionIsRead) {
    EXPECT_TRUE(parse({"-h"}).options.help);
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_TRUE(parse({"-V"}).options.version);
    EXPECT_TRUE(parse({"--version"}).options.version);
    EXPECT_EQ(parse({"--terminal"}).options.front_end, FrontEndChoice::Terminal);
    EXPECT_EQ(parse({"--window"}).options.front_end, FrontEndChoice::Window);
    EXPECT_EQ(parse({"--screen-reader"}).options.front_end, FrontEndChoice::ScreenReader);
    EXPECT_TRUE(parse({"--user-data"}).options.user_data);
    EXPECT_FALSE(parse({}).options.mute);
    EXPECT_TRUE(parse({"--mute"}).options.mute);
    EXPECT_FALSE(parse({}).options.whole_scale);
    EXPECT_TRUE(parse({"--scale=whole"}).options.whole_scale);
    // Options that contradict themselves are no mistake here: the later one wins, so sharp undoes
    // whole, and below 16:10 replaces 4:3.
    EXPECT_FALSE(parse({"--scale=whole", "--scale=sharp"}).options.whole_scale);
    // Without the option the aspect has no value at all, which keeps "not given" apart from both
    // shapes that can be asked for.
    EXPECT_FALSE(parse({}).options.aspect.has_value());
    EXPECT_EQ(parse({"--aspect=4:3"}).options.aspect, ScreenAspect::Monitor);
    EXPECT_EQ(parse({"--aspect=4:3", "--aspect=16:10"}).options.aspect, ScreenAspect::Square);
    // A folder may follow as the next argument or after an equals sign. As a separate argument it
    // is taken whatever it looks like, so "-odd" is not read as an option.
    EXPECT_EQ(parse({"--data-dir", "/tmp/x"}).options.data_dir, "/tmp/x");
    EXPECT_EQ(parse({"--data-dir=/tmp/y"}).options.data_dir, "/tmp/y");
    // A folder whose name starts with a dash is still the folder.
    EXPECT_EQ(parse({"--data-dir", "-odd"}).options.data_dir, "-odd");
}

TEST(Options, MistakesAreReported) {
    struct Case {
        std::vector<const char *> args;
        std::string error;
    };
    // The exclusion messages name the options in a fixed order and not as typed: --window before
    // --terminal still reports --terminal first. Unlike --data-dir, --scale and --aspect take
    // their value only after an equals sign, so "--scale whole" is refused although whole is a
    // valid value.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-x"}, "unknown option -x"},
        {{"save"}, "unexpected argument save"},
        {{"--data-dir"}, "--data-dir needs a folder"},
        {{"--data-dir="}, "--data-dir needs a folder"},
        {{"--window", "--terminal"}, "--terminal and --window exclude each other"},
        {{"--window", "--screen-reader"}, "--screen-reader and --window exclude each other"},
        {{"--screen-reader", "--terminal"}, "--screen-reader and --terminal exclude each other"},
        {{"--scale=blurry"}, "--scale takes whole or sharp"},
        {{"--scale", "whole"}, "--scale takes whole or sharp"},
        {{"--aspect=3:2"}, "--aspect takes 4:3 or 16:10"},
        {{"--aspect", "4:3"}, "--aspect takes 4:3 or 16:10"},
        {{"--user-data", "--data-dir", "d"}, "--data-dir and --user-data exclude each other"},
    };
    // The first argument labels a failing case, so each case needs at least one.
    for (const Case &c : cases) EXPECT_EQ(parse(c.args).error, c.error) << c.args[0];
}

TEST(Options, TheOptionsOfGamesThatTravelNameTheirFiles) {
    const Options e = parse({"--export", "g.cap"}).options;
    EXPECT_EQ(e.export_file, "g.cap");
    const Options i = parse({"--import=g.cap", "--force"}).options;
    EXPECT_EQ(i.import_file, "g.cap");
    EXPECT_TRUE(i.force);
    const Options r = parse({"--record", "a.rec", "--transcript", "a.txt"}).options;
    EXPECT_EQ(r.record_file, "a.rec");
    EXPECT_EQ(r.transcript_file, "a.txt");
    // Replaying without a speed means speed 1.
    EXPECT_EQ(parse({"--replay", "a.rec"}).options.replay_speed, 1);
    const Options p = parse({"--replay=a.rec", "--replay-speed", "2.5", "--window"}).options;
    EXPECT_EQ(p.replay_file, "a.rec");
    // 2.5 has an exact binary form, so comparing for equality is sound here. A value such as 0.1
    // might not compare equal.
    EXPECT_EQ(p.replay_speed, 2.5);
    // Zero is a valid speed and must come back as 0, not be mistaken for a speed that was left
    // out.
    EXPECT_EQ(parse({"--replay", "a", "--replay-speed=0"}).options.replay_speed, 0);

    struct Case {
        std::vector<const char *> args;
        std::string error;
    };
    // --force and --replay-speed are refused without the option they modify. The speed needs more
    // than a successful conversion: "nan" is a number to the usual C conversions but is not 0 or
    // more, and "-1" is taken as the value and then refused, not reported as an unknown option.
    const Case cases[] = {
        {{"--export"}, "--export needs a file"},
        {{"--import="}, "--import needs a file"},
        {{"--record"}, "--record needs a file"},
        {{"--export", "a", "--import", "b"}, "--export and --import exclude each other"},
        {{"--import", "a", "--record", "b"},
         "--import does not play: it excludes --record, --replay and --transcript"},
        {{"--force"}, "--force goes with --import"},
        {{"--replay-speed", "2"}, "--replay-speed goes with --replay"},
        {{"--replay", "a", "--replay-speed", "fast"}, "--replay-speed takes a number, 0 or more"},
        {{"--replay", "a", "--replay-speed", "-1"}, "--replay-speed takes a number, 0 or more"},
        {{"--replay", "a", "--replay-speed", "nan"}, "--replay-speed takes a number, 0 or more"},
        {{"--replay", "a", "--replay-speed"}, "--replay-speed takes a number, 0 or more"},
    };
    for (const Case &c : cases) EXPECT_EQ(parse(c.args).error, c.error) << c.args[0];
}

TEST(Options, SpeakupWithASynthesizerOnAVirtualConsoleMeansAScreenReader) {
    struct Case {
        const char *tty, *synth;
        bool in_use;
    };
    // Both conditions must hold. The terminal has to be /dev/tty followed by a number, which
    // leaves out pseudo-terminals, serial lines such as ttyS0 and plain /dev/tty. The synthesizer
    // has to be named and not be "none", with or without the newline at the end.
    const Case cases[] = {
        {"/dev/tty1", "soft\n", true},   {"/dev/tty12", "espeakup", true},
        {"/dev/tty1", "none\n", false},  {"/dev/tty1", "", false},
        {"/dev/pts/3", "soft\n", false}, {"/dev/ttyS0", "soft\n", false},
        {"/dev/tty", "soft\n", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(screen_reader_in_use(c.tty, c.synth), c.in_use) << c.tty << " " << c.synth;
}

// The first argument stands for XDG_DATA_HOME and the second for the home folder. An absolute
// first one wins and gets only the program's own folder added; otherwise .local/share under the
// home folder is used.
TEST(Options, TheUserDataFolderFollowsTheDesktopsRules) {
    EXPECT_EQ(user_data_folder("/x/data", "/home/p"), "/x/data/capitolium");
    // A relative XDG_DATA_HOME is not to be used.
    EXPECT_EQ(user_data_folder("data", "/home/p"), "/home/p/.local/share/capitolium");
    EXPECT_EQ(user_data_folder("", "/home/p"), "/home/p/.local/share/capitolium");
    // Null is what getenv gives for a variable that is not set, so both arguments must accept it.
    EXPECT_EQ(user_data_folder(nullptr, "/home/p"), "/home/p/.local/share/capitolium");
    EXPECT_EQ(user_data_folder(nullptr, nullptr), "");
}

} // namespace
} // namespace cap

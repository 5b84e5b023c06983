// SPDX-License-Identifier: MIT
// The carried game: the saved game and the high scores in one file, checked
// whole before anything is written, and put in place as one replacement.
#include "persist/carried_game.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/file_calls.h"
#include "support/harness.h"
#include "support/persist_helpers.h"

namespace cap::test {
namespace {

namespace fs = std::filesystem;

// Bytes that look like the format's own lines, inside a file: they must travel as they are.
const std::string kGame =
    "1,105000,0,0,0,0,105000,\"EQUILIBRIUM\",50,\" 8.8\",\" 7.6\",\"2\",0,0,0\r\n"
    "\nCRC32 00000000\nFILE SCARE 3\n";
// The 310 quote marks and the line end make 312 bytes, a length the packed file has to state
// exactly, since the content itself gives no usable end.
const std::string kAssets = std::string(310, '"') + "\r\n";
// The length 5 is passed because the literal starts with a zero byte and would otherwise be taken
// as empty. With the 123 zeros it makes 128 bytes, the size of one high-score record.
const std::string kScores = std::string("\0\x01\n\r\xff", 5) + std::string(123, '\0');

// The order matters: unpacked files are compared with this list by index, and an export reports
// its names in the same order.
const std::vector<FileContents> kCarried = {
    {"CAPI.DAT", kGame}, {"ASSET.DAT", kAssets}, {"SCARE", kScores}};

// A carried-game file with the checksum made right for whatever it holds.
std::string with_sum(const std::string &body) {
    // Eight hexadecimal digits and the terminating zero; "%08x" keeps leading zeros, so the
    // checksum line has a fixed length.
    char sum[9];
    std::snprintf(sum, sizeof sum, "%08x", crc32_of(body));
    return body + "CRC32 " + sum + "\n";
}

TEST(CarriedGameFile, TheChecksumIsTheCrc32OfZlibAndPng) {
    // These nine digits are the customary check input for CRC-32, so a wrong polynomial, bit order
    // or final inversion shows up here.
    EXPECT_EQ(crc32_of("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc32_of(""), 0u);
}

TEST(CarriedGameFile, FilesComeOutByteForByteAsTheyWentIn) {
    const std::string packed = pack_carried_game(kCarried);
    // rfind with position 0 can match only at the start, which makes this a prefix test. The size
    // in the line is the byte count of kGame, 95.
    EXPECT_EQ(packed.rfind("CAPITOLIUM CARRIED GAME 1\nFILE CAPI.DAT " +
                               std::to_string(kGame.size()) + "\n",
                           0),
              0u);
    std::vector<FileContents> files;
    std::string cause;
    ASSERT_TRUE(unpack_carried_game(packed, files, cause)) << cause;
    // This has to stop the test on a wrong count, because the loop below indexes kCarried with the
    // same i.
    ASSERT_EQ(files.size(), 3u);
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].name, kCarried[i].name);
        EXPECT_EQ(files[i].bytes, kCarried[i].bytes);
    }
    // The high scores alone travel too.
    ASSERT_TRUE(unpack_carried_game(pack_carried_game({{"SCARE", kScores}}), files, cause));
    // The vector still held three files from the call before, so a size of 1 also shows that
    // unpacking replaces the contents instead of adding to them.
    EXPECT_EQ(files.size(), 1u);
}

TEST(CarriedGameFile, ADamagedOrForeignFileIsRefusedWithItsCause) {
    const std::string good = pack_carried_game(kCarried);
    std::string flipped = good;
    // The middle byte falls in the long run of quote marks of ASSET.DAT. Header, sizes and layout
    // stay valid, and only the checksum can tell the difference.
    flipped[good.size() / 2] ^= 0x20;
    const std::string head = "CAPITOLIUM CARRIED GAME 1\n";
    struct Case {
        const char *what;
        std::string bytes;
        std::string cause_part;
    };
    // The cases built with with_sum carry a correct checksum, so they get past that check and must
    // be refused for their content. The size cases show both directions: 5 runs past the single x,
    // while 0 leaves the x where the line end belongs.
    const Case cases[] = {
        {"empty", "", "not a carried game"},
        {"a recording", "CAPITOLIUM RECORDING 1\n", "not a carried game"},
        {"a newer format", "CAPITOLIUM CARRIED GAME 2\n", "newer version"},
        {"a byte changed", flipped, "checksum does not match"},
        {"cut short", good.substr(0, good.size() - 30), "cut short"},
        {"one byte more", good + "x", "cut short"},
        {"no checksum", head + "FILE SCARE 1\nx\n", "cut short"},
        {"an unknown file", with_sum(head + "FILE ../../etc/passwd 1\nx\n"), "does not know"},
        {"a file twice", with_sum(head + "FILE SCARE 1\nx\nFILE SCARE 1\ny\n"), "twice"},
        {"a size too large", with_sum(head + "FILE SCARE 5\nx\n"), "size of its SCARE"},
        {"a size too small", with_sum(head + "FILE SCARE 0\nx\n"), "size of its SCARE"},
        {"a size not a number", with_sum(head + "FILE SCARE -1\nx\n"), "size of its SCARE"},
        {"a line that is no file", with_sum(head + "HELLO\n"), "not a file of the game"},
        {"a saved game without ASSET.DAT", with_sum(head + "FILE CAPI.DAT 1\nx\n"),
         "lacks ASSET.DAT"},
        {"nothing carried", with_sum(head), "carries no file"},
    };
    for (const Case &c : cases) {
        std::vector<FileContents> files;
        std::string cause;
        EXPECT_FALSE(unpack_carried_game(c.bytes, files, cause)) << c.what;
        EXPECT_NE(cause.find(c.cause_part), std::string::npos) << c.what << ": " << cause;
        // A refusal must hand out no partial result, even where a first file was well formed
        // before the second one failed, as in the case of a file given twice.
        EXPECT_TRUE(files.empty()) << c.what;
    }
}

class CarryingTest : public GameTest {
  protected:
    void put_files(const fs::path &where, const std::vector<FileContents> &files) {
        fs::create_directories(where);
        for (const auto &f : files) write_file(where / f.name, f.bytes);
    }
    // Each entry joins name and bytes, so comparing two listings finds added, removed, renamed and
    // altered files at once. Sorting is needed because directory iteration has no defined order.
    // It reads each entry as a file, so the folder should hold no subfolders.
    std::vector<std::string> listing(const fs::path &where) {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(where))
            names.push_back(e.path().filename().string() + "=" + file_bytes(e.path()));
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(CarryingTest, AnExportedGameImportsIntoAnEmptyFolderByteForByte) {
    put_files(".", kCarried);
    // The path is absolute because the test changes the current folder before importing from it.
    const CarryOutcome out = export_carried_game((folder / "game.capitolium").string());
    ASSERT_TRUE(out.done) << out.cause;
    EXPECT_EQ(out.files, (std::vector<std::string>{"CAPI.DAT", "ASSET.DAT", "SCARE"}));

    fs::create_directories("elsewhere");
    // The import works in the current folder, so moving to an empty one keeps the originals and
    // the exported file out of the final count.
    fs::current_path("elsewhere");
    const CarryOutcome in = import_carried_game((folder / "game.capitolium").string(), false);
    ASSERT_TRUE(in.done) << in.cause;
    for (const auto &f : kCarried) EXPECT_EQ(file_bytes(f.name), f.bytes) << f.name;
    // Nothing else is left in the folder: no journal, no temporary file, no backup.
    EXPECT_EQ(listing(".").size(), 3u);
}

TEST_F(CarryingTest, AnExportNeedsSomethingToCarryAndAWholeSavedGame) {
    EXPECT_NE(export_carried_game("out").cause.find("no saved game"), std::string::npos);
    // CAPI.DAT without ASSET.DAT is half a saved game: the export must fail before it creates its
    // output file.
    put_files(".", {{"CAPI.DAT", kGame}});
    EXPECT_NE(export_carried_game("out").cause.find("lacks ASSET.DAT"), std::string::npos);
    EXPECT_FALSE(fs::exists("out"));
}

TEST_F(CarryingTest, ASavedGameHereIsReplacedOnlyWhenAskedAndKeptBesideAsABackup) {
    const std::vector<FileContents> old = {
        {"CAPI.DAT", "old game\r\n"}, {"ASSET.DAT", "old assets\r\n"}, {"SCARE", "old scores"}};
    put_files(".", old);
    write_file("carried", pack_carried_game(kCarried));
    // Taken after the carried file is written, so the comparison covers that file as well.
    const auto before = listing(".");

    const CarryOutcome refused = import_carried_game("carried", false);
    EXPECT_FALSE(refused.done);
    // This flag sets a refusal that a yes can lift apart from a failure such as a damaged file,
    // where it stays false.
    EXPECT_TRUE(refused.saved_game_in_the_way);
    EXPECT_EQ(listing("."), before);

    const CarryOutcome replaced = import_carried_game("carried", true);
    ASSERT_TRUE(replaced.done) << replaced.cause;
    for (const auto &f : kCarried) EXPECT_EQ(file_bytes(f.name), f.bytes) << f.name;
    for (const auto &f : old) EXPECT_EQ(file_bytes(f.name + ".bak"), f.bytes) << f.name;
}

TEST_F(CarryingTest, ADamagedFileChangesNothing) {
    put_files(".", {{"CAPI.DAT", "old game\r\n"}, {"ASSET.DAT", "old assets\r\n"}});
    std::string damaged = pack_carried_game(kCarried);
    // Byte 40 is the 9 in the size 95 of CAPI.DAT: 26 bytes of header, then 14 into the FILE line.
    // It becomes 8, yet the cause must be the checksum, which shows that the sum is checked before
    // the sizes are believed.
    damaged[40] ^= 1;
    write_file("carried", damaged);
    const auto before = listing(".");
    const CarryOutcome out = import_carried_game("carried", true);
    EXPECT_FALSE(out.done);
    EXPECT_FALSE(out.saved_game_in_the_way);
    EXPECT_NE(out.cause.find("checksum"), std::string::npos) << out.cause;
    EXPECT_EQ(listing("."), before);
    EXPECT_NE(import_carried_game("missing", true).cause, "");
}

TEST_F(CarryingTest, HighScoresAloneReplaceOnlyTheTableAndNeedNoYes) {
    put_files(".", {{"CAPI.DAT", "old game\r\n"}, {"ASSET.DAT", "old assets\r\n"}});
    write_file("carried", pack_carried_game({{"SCARE", kScores}}));
    // The false is enough here because the carried file holds no saved game, so the one in the
    // folder is not in the way.
    const CarryOutcome out = import_carried_game("carried", false);
    ASSERT_TRUE(out.done) << out.cause;
    EXPECT_EQ(file_bytes("SCARE"), kScores);
    EXPECT_EQ(file_bytes("CAPI.DAT"), "old game\r\n");
    EXPECT_FALSE(fs::exists("CAPI.DAT.bak"));
}

// Killed (as kill -9 kills) before any of the renames of its replacement, an
// import leaves a journal that the next start follows: the folder then holds
// the old files or the new ones with their backups, never a mix, and nothing else.
TEST_F(CarryingTest, AnImportKilledAtAnyRenameIsFinishedOrUndoneAtTheNextStart) {
    const std::vector<FileContents> old = {
        {"CAPI.DAT", "old game\r\n"}, {"ASSET.DAT", "old assets\r\n"}, {"SCARE", "old scores"}};
    bool finished = false;
    // Round nth kills the child just before its rename number nth. Once nth exceeds the number of
    // renames, the child ends by itself and the loop stops; the limit of 20 keeps a fault from
    // looping forever.
    for (int nth = 1; !finished; ++nth) {
        ASSERT_LT(nth, 20) << "an import of six files renames six times";
        for (const auto &e : fs::directory_iterator(".")) fs::remove_all(e.path());
        put_files(".", old);
        write_file("carried", pack_carried_game(kCarried));
        // The kill needs a process of its own, because SIGKILL cannot be caught and would take the
        // test program with it.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int renames = 0;
            FileCallWatch watch([&](const std::string &call, const std::string &) {
                if (call == "rename" && ++renames == nth) ::raise(SIGKILL);
                return 0;
            });
            // _exit leaves without running the destructors and exit handlers the child inherited
            // from the test program.
            _exit(import_carried_game("carried", true).done ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        finished = !WIFSIGNALED(status);
        // Stands for the next start. It also runs after the round without a kill, where it must
        // find nothing to complain about.
        EXPECT_EQ(repair_carried_game(), "") << "killed at rename " << nth;
        // One file decides which state the folder should be in, and the loop then holds the others
        // to it, so a mix of old and new fails.
        const bool replaced = file_bytes("CAPI.DAT") == kGame;
        for (std::size_t i = 0; i < old.size(); ++i) {
            EXPECT_EQ(file_bytes(old[i].name), replaced ? kCarried[i].bytes : old[i].bytes)
                << "killed at rename " << nth << ": " << old[i].name;
            if (replaced) {
                EXPECT_EQ(file_bytes(old[i].name + ".bak"), old[i].bytes);
            }
        }
        // Four are the three old files and the carried one; seven adds the three backups. A
        // leftover journal or temporary file would raise the count.
        EXPECT_EQ(listing(".").size(), replaced ? 7u : 4u) << "killed at rename " << nth;
    }
}

} // namespace
} // namespace cap::test

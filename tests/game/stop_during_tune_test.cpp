// SPDX-License-Identifier: MIT
// A stop request (Ctrl-C, a closed terminal) that comes while the milestone
// tune plays: the tune goes no further than the note it was on, and the game
// ends without saving, whatever was typed ahead.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/services.h"
#include "support/harness.h"
#include "support/short_of_cash_game.h"
#include "widgets/game_exit.h"

namespace cap::test {
namespace {

const double kTune[] = {218, 291, 366, 436, 0, 366, 436};
constexpr int kTuneNotes = static_cast<int>(std::size(kTune));

// The front-end's side: the request arrives during the stop_at-th note of the
// tune, as the recording back-end plays it.
int stop_at = 0;
int notes_of_tune = 0;
bool stop_requested = false;

void record_tone(double frequency, double seconds) {
    tones.push_back({frequency, seconds});
    if (notes_of_tune > 0 || frequency == kTune[0]) ++notes_of_tune;
    if (notes_of_tune == stop_at) stop_requested = true;
}
void stop_if_requested() {
    if (stop_requested) throw EndProgram{130, ""};
}

std::string file_bytes(const std::string &name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class StopDuringTheTune : public GameTest, public ::testing::WithParamInterface<int> {
  protected:
    // Continued, its first main screen plays the milestone tune.
    const std::vector<std::pair<std::string, std::string>> saved =
        test_games::rich_but_short_of_cash();

    void SetUp() override {
        GameTest::SetUp();
        for (const auto &[name, bytes] : saved) std::ofstream(name, std::ios::binary) << bytes;
        stop_at = GetParam();
        notes_of_tune = 0;
        stop_requested = false;
        platform.tone = record_tone;
        platform.check_stop = stop_if_requested;
    }
};

TEST_P(StopDuringTheTune, NoLaterNoteAndNothingSaved) {
    // The title, "continue the last game", then answers typed ahead for the
    // screens after the tune, a "6" (save and quit) among them.
    type("xy 2  6");
    RunResult r = run_program_scripted();
    EXPECT_EQ(r.outcome, Outcome::EndProgram);
    EXPECT_EQ(r.exit_status, 130);

    EXPECT_EQ(notes_of_tune, stop_at) << "the tune went on";
    ASSERT_GE(tones.size(), static_cast<size_t>(stop_at));
    const std::vector<Tone> played(tones.end() - stop_at, tones.end());
    for (int n = 0; n < stop_at; ++n)
        EXPECT_EQ(played[n].frequency, kTune[n]) << "note " << n + 1 << " of the tune";
    // Nothing after the tune either: the milestone's message is never shown.
    EXPECT_EQ(row_trimmed(6), "") << screen_dump();
    for (const auto &[name, bytes] : saved) EXPECT_EQ(file_bytes(name), bytes) << name;
}

INSTANTIATE_TEST_SUITE_P(EachNote, StopDuringTheTune, ::testing::Range(1, kTuneNotes + 1),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return "Note" + std::to_string(info.param);
                         });

} // namespace
} // namespace cap::test

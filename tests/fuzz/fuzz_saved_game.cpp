// SPDX-License-Identifier: MIT
// The saved-game loader on hostile files. The input is CAPI.DAT, then byte 30
// (record separator), then ASSET.DAT; without that byte ASSET.DAT is missing.
// The whole program runs from the title screen, continues the saved game and
// plays a few answers on, so loaded values also reach the year end, the review
// and a sale.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "console/keyboard.h"
#include "fuzz/fuzz_common.h"
#include "game/program.h"
#include "platform/services.h"
#include "support/harness.h"
#include "support/robust_helpers.h"

namespace {

constexpr char kSeparator = '\x1e';

// Title, continue, colour monitor, then answers for the prompts of a year.
const char *const kKeys[] = {" ", "Y",  "2", " ",  " ", "Y",  "\r", "Y",  "\r", "1",  "\r", " ",
                             "N", "\r", "1", "\r", "5", "\r", "N",  "\r", "4",  "\r", "Y",  "\r",
                             " ", " ",  "N", "\r", "2", "\r", "4",  "\r", " ",  " ",  " "};

std::size_t next_key = 0;

// Every game variable must stay finite while the loaded game plays on (a
// loader that lets huge numbers in fails this); CAPITOLIUM_FUZZ_STRICT=0 turns
// the check off.
const bool strict = [] {
    const char *v = std::getenv("CAPITOLIUM_FUZZ_STRICT");
    return !(v && *v == '0');
}();

void checking_await_input() {
    if (strict) {
        const std::string bad = cap::test::first_non_finite(false);
        FUZZ_CHECK(bad.empty(), "not finite: " + bad);
    }
    FUZZ_CHECK(cap::test::slot_count_in_range(),
               "slot_count " + std::to_string(cap::gs.slot_count));
    FUZZ_CHECK(cap::gs.year >= 0 && cap::gs.year <= 21, "year " + std::to_string(cap::gs.year));
    // One key at each wait: loading drops keys that wait in the queue.
    if (next_key == std::size(kKeys)) throw cap::test::ScriptEnded{};
    cap::push_key(kKeys[next_key++]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace cap::fuzz;
    enter_scratch_folder();
    const std::string input(reinterpret_cast<const char *>(data), size);
    const auto split = input.find(kSeparator);
    const std::string game = input.substr(0, split);
    for (const char *name : {"CAPI.DAT", "ASSET.DAT", "SCARE", "CAPI.DAT.damaged",
                             "ASSET.DAT.damaged", "SCARE.damaged"})
        remove_file(name);
    write_file("CAPI.DAT", game);
    if (split != std::string::npos) write_file("ASSET.DAT", input.substr(split + 1));
    const auto asset = read_file("ASSET.DAT");

    cap::test::reset_everything();
    cap::platform.await_input = checking_await_input;
    next_key = 0;
    const cap::test::RunResult r = cap::test::run_program_scripted();

    if (r.outcome == cap::test::Outcome::EndProgram && r.exit_status != 0) {
        const std::string &message = cap::last_exit_message();
        FUZZ_CHECK(r.exit_status == 1, message);
        FUZZ_CHECK(message.find("CAPI.DAT") != std::string::npos ||
                       message.find("ASSET.DAT") != std::string::npos,
                   message);
    }
    // No answer above saves, so neither file may have changed, whatever happened.
    // A refused file stays as it was: in its place, or kept aside whole with
    // the pair it was refused with.
    auto kept = [](const std::string &name, const auto &bytes) {
        return read_file(name) == bytes || read_file(name + ".damaged") == bytes;
    };
    FUZZ_CHECK(kept("CAPI.DAT", game), "CAPI.DAT changed");
    FUZZ_CHECK(kept("ASSET.DAT", asset), "ASSET.DAT changed");
    return 0;
}

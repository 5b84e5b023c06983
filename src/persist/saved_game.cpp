// SPDX-License-Identifier: MIT
#include "persist/saved_game.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/number_text.h"
#include "console/screen.h"
#include "persist/file_access.h"
#include "persist/repair_files.h"
#include "persist/replace_files.h"
#include "persist/saved_pair.h"
#include "platform/stop_guard.h"
#include "state/asset_slots.h"
#include "state/game_state.h"
#include "widgets/game_exit.h"

namespace cap {

namespace {

const std::string kLineEnd = "\r\n";

constexpr int kHistoryYears = 20;
constexpr int kSavedSlots = 62;
// The fields of a slot on its five lines.
constexpr int kSlotLines[5][2] = {{0, 4}, {4, 8}, {8, 12}, {12, 16}, {16, 17}};

// The list form without its leading blank: 105000, -500, .108.
std::string number_item_text(float value) {
    std::string text = number_to_text(value);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    return text;
}

std::string quoted(const std::string &text) {
    return '"' + text + '"';
}

std::string game_file_text() {
    const std::vector<std::string> line1 = {
        number_item_text(gs.year),
        number_item_text(gs.cash),
        number_item_text(gs.real_estate),
        number_item_text(gs.stocks_bonds),
        number_item_text(gs.oil_gas),
        number_item_text(gs.debt),
        number_item_text(gs.net_worth),
        quoted(gs.climate),
        number_item_text(gs.forecast_certainty),
        quoted(gs.prime_rate_text),
        quoted(gs.money_market_text),
        quoted(gs.monitor_choice),
        number_item_text(gs.slot_count),
        number_item_text(gs.reserved1),
        number_item_text(gs.reserved2),
    };
    std::string text;
    for (std::size_t i = 0; i < line1.size(); ++i) text += (i ? "," : "") + line1[i];
    text += kLineEnd;
    for (int n = 1; n <= kHistoryYears; ++n)
        text += number_item_text(gs.net_worth_history[n]) + kLineEnd;
    return text;
}

std::string asset_file_text() {
    std::string text;
    for (int k = 1; k <= kSavedSlots; ++k) {
        for (const auto &range : kSlotLines) {
            for (int f = range[0]; f < range[1]; ++f) {
                if (f > range[0]) text += ',';
                text += quoted(gs.slots[k][f]);
            }
            text += kLineEnd;
        }
    }
    return text;
}

// Who waits for the folder's lock, while another game saves or loads.
const char *const kLockWaitText = "ANOTHER GAME IS USING THE SAVED GAME: WAITING. ESC TO QUIT.";

// A pair is whole when both files are there and read_saved_pair finds nothing
// wrong with them, or when neither is there.
SetRules pair_rules() {
    SetRules rules;
    rules.check =
        [](const std::vector<const std::string *> &bytes) -> std::pair<std::string, std::string> {
        if (bytes[0] == nullptr && bytes[1] == nullptr) return {};
        if (bytes[0] == nullptr) return {kGameFile, "FILE NOT FOUND"};
        if (bytes[1] == nullptr) return {kAssetFile, "FILE NOT FOUND"};
        SavedPair pair;
        const PairFault fault = read_saved_pair(*bytes[0], *bytes[1], pair);
        return {fault.file, fault.cause};
    };
    rules.own_length = saved_file_length;
    return rules;
}

// Both files as they stood at one moment: read under the folder's lock, after
// a save that a killed game left half done has been finished or undone.
struct SavedFiles {
    std::string game, assets;
    std::string game_cause, asset_cause;
    RepairOutcome repaired;
};

SavedFiles read_saved_files() {
    SavedFiles read;
    FolderLock lock = lock_folder_of(kGameFile, kLockWaitText);
    // A folder that cannot be locked cannot be saved in by any game either.
    if (lock.fd >= 0) read.repaired = repair_files({kGameFile, kAssetFile}, lock, pair_rules());
    if (read.repaired.kind == RepairOutcome::Failed) return read;
    read.game = read_file(kGameFile, game_file_limit(), read.game_cause).buffer;
    read.assets = read_file(kAssetFile, asset_file_limit(), read.asset_cause).buffer;
    return read;
}

// A word on the screen, in the look of the game's reports: up to two lines,
// then a key (Esc ends the program); the screen is put back after.
void tell(const std::string &first, const std::string &second) {
    const ScreenModel before = screen;
    set_colors(15, 4, 0);
    clear_screen();
    move_cursor(11, 2, 0);
    write_line(first.substr(0, 78));
    move_cursor(13, 2);
    write_line(second.substr(0, 78));
    move_cursor(15, 2);
    write_text("PRESS ANY KEY TO CONTINUE");
    if (is_escape(wait_for_key())) quit_on_escape();
    restore_screen(before);
}

// What a repair did, told before the game goes on: a repair that could not be
// made, a save finished or undone, files kept aside, a journal moved aside.
void report_repair(const RepairOutcome &repaired, bool loading) {
    switch (repaired.kind) {
    case RepairOutcome::Failed:
        if (loading) run_error(repaired.file, repaired.cause);
        write_error(repaired.file, repaired.cause, "THE SAVED GAME CANNOT BE CONTINUED NOW.",
                    "PRESS ANY KEY TO CONTINUE");
        return;
    case RepairOutcome::KeptAside:
        write_error(repaired.file, repaired.cause, repaired.kept, "PRESS ANY KEY TO CONTINUE");
        return;
    case RepairOutcome::Finished:
        tell("THE LAST SAVE WAS CUT SHORT: IT HAS NOW BEEN FINISHED AND IS KEPT.", repaired.kept);
        return;
    case RepairOutcome::PutBack:
        tell("THE LAST SAVE DID NOT FINISH: THE GAME SAVED BEFORE IT IS KEPT.", repaired.kept);
        return;
    case RepairOutcome::Repaired:
        tell("THE LAST SAVE WAS CUT SHORT: A WHOLE SAVED GAME IS KEPT.", repaired.kept);
        return;
    case RepairOutcome::Nothing:
        if (!repaired.kept.empty()) tell(repaired.kept, "");
        return;
    }
}

// A pair whose files do not belong together is never played: it is kept
// aside (when it still stands as it was read) and the program ends.
[[noreturn]] void refuse_pair(const SavedFiles &read, const PairFault &fault) {
    std::string kept;
    {
        FolderLock lock = lock_folder_of(kGameFile, kLockWaitText);
        std::string game, assets, cause;
        game = read_file(kGameFile, game_file_limit(), cause).buffer;
        assets = read_file(kAssetFile, asset_file_limit(), cause).buffer;
        if (lock.fd >= 0 && game == read.game && assets == read.assets)
            kept = keep_aside({kGameFile, kAssetFile});
    }
    run_error(fault.file, fault.cause, kept.empty() ? "NO FILE HAS BEEN CHANGED." : kept);
}

} // namespace

SetRules saved_pair_rules() {
    return pair_rules();
}

void repair_saved_game() {
    RepairOutcome repaired;
    {
        FolderLock lock = lock_folder_of(kGameFile, kLockWaitText);
        if (lock.fd < 0) return;
        repaired = repair_files({kGameFile, kAssetFile}, lock, pair_rules());
    }
    report_repair(repaired, false);
}

void save_game() {
    WriteOutcome out;
    {
        // A stop signal sent twice meanwhile lets the save finish first.
        const StopGuard whole;
        FolderLock lock = lock_folder_of(kGameFile, kLockWaitText);
        if (lock.fd < 0)
            out = {false, kGameFile, lock.cause, "NO FILE HAS BEEN CHANGED."};
        else
            out = replace_files({{kGameFile, game_file_text()}, {kAssetFile, asset_file_text()}},
                                lock, pair_rules());
    }
    if (!out.written) {
        write_error(out.file, out.cause, out.changed, "PRESS ANY KEY TO RETURN TO THE GAME");
        return;
    }
    clear_screen();
    throw EndProgram{.exit_status = 0, .message = {}, .saved = true};
}

void load_game() {
    clear_screen();

    // Both files are read and checked in full before anything of the game is
    // changed, so a bad file never leaves half a game behind.
    SavedFiles read = read_saved_files();
    report_repair(read.repaired, true);
    if (!read.game_cause.empty()) run_error(kGameFile, read.game_cause);
    SavedPair pair;
    PairFault fault = read_game_file(read.game, pair);
    if (!fault.cause.empty()) run_error(fault.file, fault.cause);
    if (!read.asset_cause.empty()) run_error(kAssetFile, read.asset_cause);
    fault = read_asset_file(read.assets, pair);
    if (fault.cause.empty()) fault = check_pair(pair);
    if (fault.mismatch) refuse_pair(read, fault);
    if (!fault.cause.empty()) run_error(fault.file, fault.cause);

    gs.year = pair.year;
    gs.cash = pair.cash;
    gs.real_estate = pair.real_estate;
    gs.stocks_bonds = pair.stocks_bonds;
    gs.oil_gas = pair.oil_gas;
    gs.debt = pair.debt;
    gs.net_worth = pair.net_worth;
    gs.climate = pair.climate;
    gs.forecast_certainty = pair.forecast_certainty;
    gs.prime_rate_text = pair.prime_rate_text;
    gs.money_market_text = pair.money_market_text;
    gs.monitor_choice = pair.monitor_choice;
    gs.slot_count = pair.slot_count;
    gs.reserved1 = pair.reserved1;
    gs.net_worth_history = pair.history;

    for (int k = 1; k <= kSavedSlots; ++k) {
        for (int f = 0; f < kSlotFields; ++f)
            gs.slots[k][f] =
                std::move(pair.slots[static_cast<std::size_t>(k - 1) * kSlotFields + f]);
        poll_key(); // keys pressed while loading are dropped, one per slot
    }

    gs.reserved2 = 0;
}

} // namespace cap

// SPDX-License-Identifier: MIT
#include "widgets/game_exit.h"

#include "console/keyboard.h"
#include "console/screen.h"

namespace cap {

// Leaves a game by throwing: EndProgram carries an exit status and a message, NewGame carries
// nothing, and both unwind to the code that catches them. The two error reports share one capped
// line and the same colours. write_error puts the old screen back and returns unless Esc is
// pressed, while run_error never returns.
void end_program(int exit_status, const std::string &message) {
    throw EndProgram{exit_status, message};
}

void start_new_game() {
    throw NewGame{};
}

bool is_escape(const std::string &key) {
    return !key.empty() && key[0] == 27;
}

void quit_on_escape() {
    clear_screen();
    end_program();
}

namespace {

std::string report_line(const std::string &file, const std::string &cause) {
    std::string report = "CANNOT USE " + file + ": " + cause;
    // Written from column 2, 78 characters end in column 79, so the report stays on one row.
    if (report.size() > 78) report.resize(78);
    return report;
}

} // namespace

void write_error(const std::string &file, const std::string &cause, const std::string &changed,
                 const std::string &key_prompt) {
    // A full copy, taken before the colours and the text change, for restore_screen at the end.
    const ScreenModel before = screen;
    set_colors(15, 4, 0);
    clear_screen();
    move_cursor(11, 2, 0);
    write_line(report_line(file, cause));
    move_cursor(13, 2);
    write_line(changed.substr(0, 78));
    move_cursor(15, 2);
    write_text(key_prompt);
    if (is_escape(wait_for_key())) quit_on_escape();
    restore_screen(before);
}

void run_error(const std::string &file, const std::string &cause) {
    const std::string report = report_line(file, cause);
    set_colors(15, 4, 0);
    clear_screen();
    move_cursor(11, 2, 0);
    write_line(report);
    move_cursor(13, 2);
    write_line("THE GAME ENDS. NO FILE HAS BEEN CHANGED.");
    move_cursor(15, 2);
    write_text("PRESS ANY KEY");
    try {
        wait_for_key();
    } catch (const EndProgram &end) {
        // Esc at the terminal's size message ends the wait early (status 0);
        // the program still ends with the error. A signal's status stands.
        if (end.exit_status != 0) throw;
    }
    clear_screen();
    end_program(1, "capitolium: " + file + ": " + cause);
}

} // namespace cap

// SPDX-License-Identifier: MIT
/* The yardstick for the start-up time: a program that only starts ncurses,
   shows one line and ends at a key. */
#include <curses.h>
#include <locale.h>

int main(void) {
    setlocale(LC_ALL, "");
    initscr();
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    mvaddstr(22, 25, "(press any key to continue)");
    refresh();
    getch();
    endwin();
    return 0;
}

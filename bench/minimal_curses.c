// SPDX-License-Identifier: MIT
/* The yardstick for the start-up time and memory: a program that only starts
   ncurses in colour, fills the whole 80x25 screen with coloured text the way a
   title screen does (every cell written, several colour pairs, a line-drawing
   frame), shows a prompt and ends at a key. */
#include <curses.h>
#include <locale.h>

int main(void) {
    setlocale(LC_ALL, "");
    initscr();
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    curs_set(0);
    start_color();
    for (short pair = 1; pair <= 8; ++pair) init_pair(pair, (short)(pair % 8), (short)((pair + 3) % 8));
    for (int row = 0; row < 25; ++row) {
        attrset(COLOR_PAIR(1 + row % 8) | (row % 2 ? A_BOLD : A_NORMAL));
        move(row, 0);
        for (int col = 0; col < 80; ++col) addch((chtype)('A' + (row + col) % 26));
    }
    attrset(COLOR_PAIR(3));
    mvhline(2, 10, ACS_HLINE, 60);
    mvhline(20, 10, ACS_HLINE, 60);
    mvvline(3, 10, ACS_VLINE, 17);
    mvvline(3, 69, ACS_VLINE, 17);
    attrset(COLOR_PAIR(7) | A_BOLD);
    mvaddstr(22, 25, "(press any key to continue)");
    refresh();
    getch();
    endwin();
    return 0;
}

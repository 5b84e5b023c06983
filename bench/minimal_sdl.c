// SPDX-License-Identifier: MIT
/* The yardstick for the window's start-up time and memory: a program that only
   starts SDL's video, opens a window of 1280x800 (or the width and height
   given after the file), presents one frame of one colour, notes the time of
   that frame and ends when the window is closed or killed. The time goes to
   the file named by its first argument, in milliseconds of the monotonic
   clock, as the game's own frame log writes it. */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

int main(int argc, char **argv) {
    /* The window's pixels handed over as they are, the cheapest way SDL 2
       presents a frame on X11 (otherwise it puts an OpenGL renderer between). */
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (argc < 2 || SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    const int width = argc >= 4 ? atoi(argv[2]) : 1280, height = argc >= 4 ? atoi(argv[3]) : 800;
    SDL_Window *w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                     height, 0);
    if (w == NULL) return 1;
    SDL_Surface *s = SDL_GetWindowSurface(w);
    if (s == NULL) return 1;
    SDL_FillRect(s, NULL, SDL_MapRGB(s->format, 0, 0, 170));
    SDL_UpdateWindowSurface(w);
    FILE *log = fopen(argv[1], "w");
    if (log == NULL) return 1;
    fprintf(log, "frame %.3f 1\n", now_ms());
    fclose(log);
    SDL_Event e;
    while (SDL_WaitEvent(&e))
        if (e.type == SDL_QUIT) break;
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

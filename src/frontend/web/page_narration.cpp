// SPDX-License-Identifier: MIT
#include "frontend/web/page_narration.h"

#include <emscripten.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/narration.h"
#include "console/screen.h"

EM_JS(void, js_say, (const char *lines, const char *prompt, const char *change), {
    Module.capNarration.say(UTF8ToString(lines), UTF8ToString(prompt), UTF8ToString(change));
});

namespace cap {

namespace {

Narrator narrator;
void (*shown)() = nullptr; // the page's own present

std::string joined(const std::vector<std::string> &lines) {
    std::string text;
    for (const auto &line : lines) text += line + "\n";
    return text;
}

// While typing, only the change is announced: the character typed, or what
// Backspace took back.
void say_wait() {
    const Narration n = narrator.at_wait(screen, last_key_taken());
    std::string change = taken_back_words(n);
    if (change.empty() && n.only_prompt_changed) change = n.typed.empty() ? n.prompt : n.typed;
    if (n.changed || !change.empty())
        js_say(joined(n.lines).c_str(), n.prompt.c_str(), change.c_str());
}

void present_and_hear() {
    if (shown) shown();
    narrator.observe(screen);
}

const char *kept(std::vector<std::string> lines) {
    static std::string text;
    text = joined(lines);
    return text.c_str();
}

} // namespace

void add_narration(Platform &calls) {
    shown = calls.present;
    calls.present = present_and_hear;
    calls.key_wait = say_wait;
}

} // namespace cap

// The keys to hear again: the whole screen (the prompt last), the balance
// sheet with the economic line, the last message. None is a key of the game.
extern "C" EMSCRIPTEN_KEEPALIVE const char *cap_web_screen_words() {
    return cap::kept(cap::narrator.whole_screen(cap::screen));
}
extern "C" EMSCRIPTEN_KEEPALIVE const char *cap_web_account_words() {
    return cap::kept(cap::narrator.accounts(cap::screen));
}
extern "C" EMSCRIPTEN_KEEPALIVE const char *cap_web_last_message() {
    return cap::kept(cap::narrator.last_message());
}

// SPDX-License-Identifier: MIT
#include "frontend/web/page_narration.h"

#include <emscripten.h>

#include <string>
#include <vector>

#include "console/narration.h"
#include "console/screen.h"

EM_JS(void, js_say, (const char *lines, const char *prompt, bool typing),
      { Module.capNarration.say(UTF8ToString(lines), UTF8ToString(prompt), typing); });

namespace cap {

namespace {

Narrator narrator;
void (*shown)() = nullptr; // the page's own present

std::string joined(const std::vector<std::string> &lines) {
    std::string text;
    for (const auto &line : lines) text += line + "\n";
    return text;
}

void say_wait() {
    const Narration n = narrator.at_wait(screen);
    if (n.changed) js_say(joined(n.lines).c_str(), n.prompt.c_str(), n.only_prompt_changed);
}

void present_and_hear() {
    if (shown) shown();
    narrator.observe(screen);
}

} // namespace

void add_narration(Platform &calls) {
    shown = calls.present;
    calls.present = present_and_hear;
    calls.key_wait = say_wait;
}

} // namespace cap

// The whole screen as lines, for the player who asks to hear it again.
extern "C" EMSCRIPTEN_KEEPALIVE const char *cap_web_screen_words() {
    static std::string text;
    text = cap::joined(cap::whole_screen(cap::screen));
    return text.c_str();
}

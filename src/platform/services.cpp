// SPDX-License-Identifier: MIT
#include "platform/services.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace cap {

// Holds the one table of calls through which the game reaches its front-end, and fills it with
// defaults that need no screen or sound device. Installing a front-end lays down the defaults
// first and then copies over the calls it supplies. The table starts with null pointers, so one of
// the install functions has to run before a call is made through it.
Platform platform;

namespace {

void sleep_seconds(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

double clock_time_of_day() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    auto since_epoch = now.time_since_epoch();
    auto hundredths =
        std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count() % 1000 / 10;
    // Both parts come from the same reading of the clock: 12:00:00.987 local time gives 43200 + 98
    // / 100.0 = 43200.98.
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + hundredths / 100.0;
}

} // namespace

void install_default_platform() {
    // The wait returns after ten milliseconds whether or not a key came, so its caller must look
    // again. key_wait stays null and has to be tested before use.
    platform = {.await_input = [] { sleep_seconds(0.01); },
                .await_input_for = [](double seconds) { sleep_seconds(seconds); },
                .present = [] {},
                .key_wait = nullptr,
                .check_stop = [] {},
                .time_of_day = clock_time_of_day,
                .tone = [](double, double seconds) { sleep_seconds(seconds); },
                .bell = [] {}};
}

void install_platform(const Platform &front_end) {
    install_default_platform();
    auto take = [](auto &call, auto given) {
        if (given) call = given;
    };
    take(platform.await_input, front_end.await_input);
    take(platform.await_input_for, front_end.await_input_for);
    take(platform.present, front_end.present);
    take(platform.key_wait, front_end.key_wait);
    take(platform.check_stop, front_end.check_stop);
    take(platform.time_of_day, front_end.time_of_day);
    take(platform.tone, front_end.tone);
    take(platform.bell, front_end.bell);
}

} // namespace cap

// SPDX-License-Identifier: MIT
// Names for the cases of parameterised tests, made from the cases' own texts:
// GoogleTest takes letters, digits and underscores only, and a name read from
// the case stays the same in every build (unlike its bytes).
#pragma once

#include <cctype>
#include <charconv>
#include <string>
#include <string_view>

// Words as they are, any other character run as one underscore.
inline std::string case_name(std::string_view text) {
    std::string name;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "Empty" : name;
}

// A number as the game writes it, its signs and point spelled out:
// "-.5" is "MinusPoint5", " 1.2E+07" is "1Point2EPlus07".
inline std::string number_name(std::string_view text) {
    std::string name;
    for (const char c : text) {
        if (c == '-')
            name += "Minus";
        else if (c == '+')
            name += "Plus";
        else if (c == '.')
            name += "Point";
        else if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    }
    return name.empty() ? "Empty" : name;
}

// A float in its shortest form that reads back as the same float ("7.6",
// "12345678"), for the cases' descriptions in failures.
inline std::string float_text(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

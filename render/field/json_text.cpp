/*
 * Builds JSON fragments as strings; triples pass each component through the finite check, so one
 * bad coordinate becomes null alone.
 */
#include "render/field/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::string shortest_number(double v)
{
    // The longest shortest-form double takes 24 characters, so the conversion fits and its error
    // code goes unread.
    char text[64];
    const std::to_chars_result done = std::to_chars(text, text + sizeof text, v);
    return std::string(text, done.ptr);
}

std::string json_number(double v) { return std::isfinite(v) ? shortest_number(v) : "null"; }

std::string json_triple(double a, double b, double c)
{
    return std::string("[").append(json_number(a)).append(", ").append(json_number(b)).append(", ").append(json_number(c)).append("]");
}

std::string json_string(const std::string& text)
{
    std::string out = "\"";
    for (const char ch : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and wrongly pass the
        // control-character test.
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

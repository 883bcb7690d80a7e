/*
 * Turns NAME=VALUE words into changes of the display settings in two passes: each word is parsed
 * and checked before the first value is stored. A word is split at its first '=', the name is
 * looked up among the settings, and the value is checked by the kind of setting found. The parser
 * itself changes no setting, so it can also be used alone to check a word.
 */
#include "render/settings_args.h"

#include "render/display_settings.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Out of range is kept apart from malformed so that the caller can word the error by kind: for
// 99999999999999999999 a switch says it takes 0 or 1, a count that the 32-bit range was left.
enum class integer_text { good, not_integer, out_of_range };

// A decimal integer with an optional sign and nothing else around it; one of
// more digits than any 64-bit value holds is out of range, not a non-integer.
integer_text parse_integer(const char* text, long long& value)
{
    const char* p = text;
    // strtoll alone would skip leading blanks and stop quietly at trailing text, so the shape is
    // checked first: "", "+", " 5" and "5x" are all refused.
    if (*p == '+' || *p == '-') ++p;
    if (*p == '\0') return integer_text::not_integer;
    for (const char* q = p; *q; ++q) {
        if (*q < '0' || *q > '9') return integer_text::not_integer;
    }
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would be taken for this
    // call's.
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    if (errno == ERANGE) return integer_text::out_of_range;
    return errno == 0 && end && *end == '\0' ? integer_text::good : integer_text::not_integer;
}

}  // namespace

bool parse_setting_word(const char* word, std::string& name_out, long long& value_out, std::string& error)
{
    const char* eq = std::strchr(word, '=');
    if (!eq) {
        error = "bad argument '" + std::string(word) + "': expected NAME=VALUE";
        return false;
    }
    const std::string name(word, eq - word);
    const setting_ref* setting = find_setting(name.c_str());
    if (!setting) {
        error = "bad argument '" + std::string(word) + "': unknown setting '" + name + "'";
        return false;
    }
    long long value = 0;
    const integer_text parsed = parse_integer(eq + 1, value);
    if (parsed == integer_text::not_integer) {
        error = "bad argument '" + std::string(word) + "': value is not an integer";
        return false;
    }
    if (setting->flag && parsed == integer_text::out_of_range) {
        error = "bad argument '" + std::string(word) + "': a switch takes 0 or 1";
        return false;
    }
    if (parsed == integer_text::out_of_range) {
        error = "bad argument '" + std::string(word) + "': value is outside the 32-bit range";
        return false;
    }
    if (setting->flag) {
        if (value != 0 && value != 1) {
            error = "bad argument '" + std::string(word) + "': a switch takes 0 or 1";
            return false;
        }
    } else if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        error = "bad argument '" + std::string(word) + "': value is outside the 32-bit range";
        return false;
    }
    name_out = name;
    value_out = value;
    return true;
}

bool apply_setting_words(int count, char* const* words, std::string& error)
{
    struct assignment {
        const setting_ref* setting;
        long long value;
    };
    std::vector<assignment> parsed;
    for (int i = 0; i < count; ++i) {
        std::string name;
        long long value = 0;
        if (!parse_setting_word(words[i], name, value, error)) return false;
        // The lookup can't fail here, since the parser has just found the same name.
        parsed.push_back({find_setting(name.c_str()), value});
    }
    for (const assignment& a : parsed) {
        if (a.setting->flag) {
            set_setting(*a.setting->flag, a.value != 0);
        } else {
            // The parser has already held a count to the 32-bit range, so the cast loses nothing.
            set_count(*a.setting->count, static_cast<int32_t>(a.value));
        }
    }
    return true;
}

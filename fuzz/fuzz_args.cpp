// libFuzzer target: arbitrary words for the tools' argument parsers. The input
// is split at NUL bytes into up to 32 words, which go
//   - one by one to parse_setting_word: an accepted word names a setting,
//     starts with that name and "=", and carries a value the setting can hold;
//   - all together to apply_setting_words: a refused list changes no setting,
//     an accepted one leaves every named setting at its last word's value;
//   - as a command line to parse_snapshot_args (when the snapshot tool is
//     built) and to parse_topology_args: accepted options lie within their
//     documented ranges, accepted seeds in the model's domain.
// Every refusal is one line in the programs' one wording, "bad argument
// 'WORD': WHY".
// Any breach of these traps; so does any crash or sanitizer report.

#include "render/settings/settings_args.h"
#include "render/settings/display_settings.h"

#include "render/field/probe.h"
#include "tools/snapshot_options.h"
#include "tools/topology_options.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds) __builtin_trap();
}

void check_refusal(const std::string& error) { check(error.rfind("bad argument '", 0) == 0); }

std::map<std::string, long long> all_settings()
{
    int size = 0;
    const setting_ref* table = settings_table(&size);
    std::map<std::string, long long> values;
    for (int i = 0; i < size; ++i)
        values[table[i].name] = table[i].flag ? table[i].flag->load() : table[i].count->load();
    return values;
}

void check_setting_words(std::vector<char*>& words)
{
    std::map<std::string, long long> expected = all_settings();
    bool all_good = true;
    bool reals = false;  // a real-valued word: its ends are checked together
    for (char* word : words) {
        std::string name, error;
        long long value = 0;
        const char* eq = std::strchr(word, '=');
        if (eq && find_real_setting(std::string(word, eq - word).c_str())) {
            double real = 0.0;
            if (parse_real_setting_word(word, name, real, error)) {
                check(std::isfinite(real) && real >= 0.0);
                reals = true;
            } else {
                check_refusal(error);
                all_good = false;
            }
            continue;
        }
        if (!parse_setting_word(word, name, value, error)) {
            check_refusal(error);
            all_good = false;
            continue;
        }
        const setting_ref* setting = find_setting(name.c_str());
        check(setting != nullptr);
        check(std::strncmp(word, name.c_str(), name.size()) == 0 && word[name.size()] == '=');
        if (setting->flag) {
            check(value == 0 || value == 1);
        } else {
            check(value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max());
        }
        expected[name] = value;
    }

    const std::map<std::string, long long> before = all_settings();
    std::string error;
    const bool applied = apply_setting_words(static_cast<int>(words.size()), words.data(), error);
    // The colour range's two ends may refuse together (low not below high)
    // what each word alone allows.
    check(reals ? (!applied || all_good) : applied == all_good);
    if (applied) {
        check(all_settings() == expected);
    } else {
        check_refusal(error);
        check(all_settings() == before);
    }
}

void check_snapshot_args(std::vector<char*>& words)
{
    std::vector<char*> argv;
    char program[] = "gl_sp_snapshot";
    argv.push_back(program);
    argv.insert(argv.end(), words.begin(), words.end());
    snapshot_options options;
    std::string error;
    if (!parse_snapshot_args(static_cast<int>(argv.size()), argv.data(), options, error)) {
        check_refusal(error);
        return;
    }
    check(options.width >= 1 && options.width <= snapshot_max_side);
    check(options.height >= 1 && options.height <= snapshot_max_side);
    for (int32_t angle : {options.x_angle, options.y_angle, options.z_angle}) check(angle >= -359 && angle <= 359);
    check(options.frames >= 0);
    check(options.closing_turns >= 0 && options.closing_turns <= 10);
    check(options.closing_turns == 0 || options.puncture);
    check(!options.out.empty());
    for (char* word : options.setting_words) check(std::strncmp(word, "--", 2) != 0);
}

void check_topology_args(std::vector<char*>& words)
{
    std::vector<char*> argv;
    char program[] = "gl_sp_topology";
    argv.push_back(program);
    argv.insert(argv.end(), words.begin(), words.end());
    topology_options options;
    std::string error;
    if (!parse_topology_args(static_cast<int>(argv.size()), argv.data(), options, error)) {
        check(!error.empty() && error.find('\n') == std::string::npos);
        return;
    }
    for (const vec3d& p : options.seeds) check(inside_probe_domain(p));
    check(options.closing_turns >= 0 && options.closing_turns <= 10);
    check(options.tolerance >= 1e-14 && options.tolerance <= 1e-4);
    check(options.threads <= 1024);
    for (char* word : options.setting_words) check(std::strncmp(word, "--", 2) != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    reset_display_settings();
    // The words, each NUL-terminated, in one buffer that outlives the parsers.
    std::vector<char> text(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    text.push_back('\0');
    std::vector<char*> words;
    for (size_t start = 0; start < size && words.size() < 32;) {
        words.push_back(&text[start]);
        start += std::strlen(&text[start]) + 1;
    }

    check_setting_words(words);
    check_snapshot_args(words);
    check_topology_args(words);
    reset_display_settings();
    return 0;
}

#pragma once

// The frames both benchmark binaries measure: settings words on top of the
// settings of program start, and the angles of the viewer's first frame.

#include "render/settings/settings_args.h"
#include "render/settings/display_settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench_frames {

struct frame_case {
    const char* name;
    std::vector<std::string> words;
};

inline const frame_case main_cases[] = {
    {"initial", {}},
    {"follow_boost", {"follow_boost=1"}},
    {"volume_rez30", {"rez=30", "render_shell=0"}},
};

inline const frame_case growth_cases[] = {
    {"rez:5", {"rez=5"}},       {"rez:11", {"rez=11"}},       {"rez:22", {"rez=22"}},         {"rez:44", {"rez=44"}},
    {"follow:0", {"follow=0"}}, {"follow:20", {"follow=20"}}, {"follow:220", {"follow=220"}},
};

// The viewer's first frame.
constexpr int32_t x_angle = 2;
constexpr int32_t y_angle = 2;
constexpr int32_t z_angle = 0;

// Puts the settings of program start back and applies the case's words.
inline void use_settings(const frame_case& c)
{
    reset_display_settings();
    std::vector<char*> words;
    for (const std::string& w : c.words) words.push_back(const_cast<char*>(w.c_str()));
    std::string error;
    if (!apply_setting_words(static_cast<int>(words.size()), words.data(), error)) {
        std::fprintf(stderr, "benchmark: %s\n", error.c_str());
        std::exit(2);
    }
}

}  // namespace bench_frames

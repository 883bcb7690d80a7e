#include "nonfinite_cases.h"

#include "render/settings/display_settings.h"
#include "viewer/spView.h"

#include <string>

const std::vector<nonfinite_case>& nonfinite_cases()
{
    // rez starts at 11, follow at 20. Twelve '*' hold shell_distance at its
    // bound 1 - 11 = -10, which puts the one drawn shell at radius
    // (10 / 11) * (-10 + 10) = 0; lowering rez afterwards moves it below 0.
    static const std::vector<nonfinite_case> cases = {
        {"RadiusZeroInAllShellMode", "s--------", 3 * 3 * 3, 20, true},
        {"RadiusZeroAtTheShellBound", "************", 11 * 11, 20, true},
        {"NegativeRadiusAfterLoweringRez", "************--------", 3 * 3, 20, false},
        {"NegativeRadiusAtRezOne", "************----------", 1, 20, false},
        // Unit glyphs off, rez 2, boost on and follow 20 + 18 * 100: chains of
        // 2020 links whose lengths grow until they overflow to infinity.
        {"HugeUnnormalisedChains", "n---------b..................", 2 * 2, 2020, true},
    };
    return cases;
}

void enter_nonfinite_case(const nonfinite_case& c)
{
    reset_display_settings();
    spView view(BRect(0, 20, 800, 820));  // in no window: no threads, no GL
    for (const char* k = c.keys; *k; ++k) view.KeyDown(k, 1);
}

int64_t glyphs_of_frame(const nonfinite_case& c)
{
    return c.grid_points * (3 + 1 + c.chain_length + 1 + c.chain_length);
}

#pragma once

// What a command may change that the picture shows, or that asks for frames:
// the display settings (colour mode among them), the spin rates and the
// handshake flags. A command that leaves this as it was needs no new frame,
// so the idle loop sleeps on; the camera's controls (turns, zoom, reset,
// centring) wake the loop themselves when they change it.

#include "viewer/render_loop.h"

#include "render/settings/display_settings.h"

struct shown_state {
    display_values settings;
    float spins[3] = {0.0f, 0.0f, 0.0f};
    bool continuous = false;
    bool step = false;

    static shown_state of(const render_loop& loop)
    {
        constexpr auto relaxed = std::memory_order_relaxed;
        shown_state s;
        s.settings = read_display_values();
        s.spins[0] = loop.xSpin.load(relaxed);
        s.spins[1] = loop.ySpin.load(relaxed);
        s.spins[2] = loop.zSpin.load(relaxed);
        s.continuous = loop.continuousFlag.load(relaxed);
        s.step = loop.stepFlag.load(relaxed);
        return s;
    }
    bool operator==(const shown_state&) const = default;
};

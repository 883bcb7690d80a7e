#pragma once

// Constants of the interface kit: window types, resizing modes, menu
// layouts, modifier masks, key bytes, alert styles, GL options.

#include <cstdint>

// Window types.
constexpr int32_t B_TITLED_WINDOW = 1;

// Resizing modes. The high byte tells how a view follows its parent's width,
// the low byte how it follows the height (0x04 marks the vertical rule).
// Left and right together stretch; right alone moves; neither (or left
// alone) keeps position and width. Same for top/bottom.
constexpr uint32_t B_FOLLOW_NONE = 0;
constexpr uint32_t B_FOLLOW_LEFT = 0x1000;
constexpr uint32_t B_FOLLOW_RIGHT = 0x0200;
constexpr uint32_t B_FOLLOW_TOP = 0x0014;
constexpr uint32_t B_FOLLOW_BOTTOM = 0x0024;
constexpr uint32_t B_FOLLOW_LEFT_RIGHT = B_FOLLOW_LEFT | B_FOLLOW_RIGHT;
constexpr uint32_t B_FOLLOW_TOP_BOTTOM = B_FOLLOW_TOP | B_FOLLOW_BOTTOM;
constexpr uint32_t B_FOLLOW_LEFT_RIGHT_TOP = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP;  // 0x1214
constexpr uint32_t B_FOLLOW_ALL = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP_BOTTOM;      // 0x1234
static_assert(B_FOLLOW_ALL == 0x1234 && B_FOLLOW_LEFT_RIGHT_TOP == 0x1214);

// View flags (accepted, not used).
constexpr uint32_t B_WILL_DRAW = 0x20000000;
constexpr uint32_t B_FRAME_EVENTS = 0x04000000;

// Menu layouts.
constexpr int32_t B_ITEMS_IN_ROW = 0;
constexpr int32_t B_ITEMS_IN_COLUMN = 1;

// Modifier masks (menu shortcuts). B_COMMAND_KEY means Alt, B_CONTROL_KEY Ctrl.
constexpr uint32_t B_SHIFT_KEY = 1;
constexpr uint32_t B_COMMAND_KEY = 2;
constexpr uint32_t B_CONTROL_KEY = 4;

// Bytes that KeyDown receives for keys without text of their own.
enum : uint8_t {
    B_HOME = 0x01,
    B_END = 0x04,
    B_BACKSPACE = 0x08,
    B_TAB = 0x09,
    B_ENTER = 0x0A,
    B_PAGE_UP = 0x0B,
    B_PAGE_DOWN = 0x0C,
    B_ESCAPE = 0x1B,
    B_LEFT_ARROW = 0x1C,
    B_RIGHT_ARROW = 0x1D,
    B_UP_ARROW = 0x1E,
    B_DOWN_ARROW = 0x1F,
    B_DELETE = 0x7F,
};

// Alert styles (accepted; every alert looks the same).
constexpr int32_t B_WIDTH_AS_USUAL = 0;
constexpr int32_t B_WIDTH_FROM_WIDEST = 1;
constexpr int32_t B_EMPTY_ALERT = 0;
constexpr int32_t B_INFO_ALERT = 1;
constexpr int32_t B_IDEA_ALERT = 2;
constexpr int32_t B_WARNING_ALERT = 3;
constexpr int32_t B_STOP_ALERT = 4;

// BGLView options.
constexpr uint32_t BGL_RGB = 0;
constexpr uint32_t BGL_INDEX = 1;
constexpr uint32_t BGL_DOUBLE = 2;
constexpr uint32_t BGL_SINGLE = 0;
constexpr uint32_t BGL_ACCUM = 4;
constexpr uint32_t BGL_ALPHA = 8;
constexpr uint32_t BGL_DEPTH = 0x20;
constexpr uint32_t BGL_STENCIL = 0x40;

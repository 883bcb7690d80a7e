// The view's commands: the message codes of the menus and the key table.
// Both run in the window's thread; each change is one store to one value that
// the drawing thread picks up at its next read.

#include "viewer/spView.h"

#include "viewer/commands.h"

#include "render/display_settings.h"

#include "platform/InterfaceDefs.h"
#include "platform/Menu.h"
#include "platform/Message.h"
#include "platform/Window.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// True when `item` is one of the menu items of `menu` or of its submenus.
// Compares addresses only: an unknown pointer is never followed.
bool menu_holds(const BMenu* menu, const void* item)
{
    for (int32_t i = 0; i < menu->CountItems(); ++i) {
        const BMenuItem* candidate = menu->ItemAt(i);
        if (candidate == item) return true;
        if (candidate->Submenu() && menu_holds(candidate->Submenu(), item)) return true;
    }
    return false;
}

bool window_holds_item(const BWindow* window, const void* item)
{
    if (!window) return false;
    for (int32_t i = 0; i < window->CountChildren(); ++i) {
        const auto* menu = dynamic_cast<const BMenu*>(window->ChildAt(i));
        if (menu && menu_holds(menu, item)) return true;
    }
    return false;
}

// The step of the chain-length keys: 100 while the chain boost is on.
int32_t follow_step()
{
    return read_setting(follow_boost) ? 100 : 1;
}

}  // namespace

void spView::MessageReceived(BMessage* message)
{
    const wake_after woken{loop_};
    switch (message->what) {
    case command_code::x_positive: loop_.xSpin.store(1.0f, relaxed); return;
    case command_code::x_negative: loop_.xSpin.store(-1.0f, relaxed); return;
    case command_code::x_stop: loop_.xSpin.store(0.0f, relaxed); return;
    case command_code::y_positive: loop_.ySpin.store(1.0f, relaxed); return;
    case command_code::y_negative: loop_.ySpin.store(-1.0f, relaxed); return;
    case command_code::y_stop: loop_.ySpin.store(0.0f, relaxed); return;
    case command_code::z_positive: loop_.zSpin.store(1.0f, relaxed); return;
    case command_code::z_negative: loop_.zSpin.store(-1.0f, relaxed); return;
    case command_code::z_stop: loop_.zSpin.store(0.0f, relaxed); return;
    case command_code::magnetic_field_on: set_setting(render_b, true); return;
    case command_code::magnetic_field_off: set_setting(render_b, false); return;
    case command_code::current_on: set_setting(render_j, true); return;
    case command_code::current_off: set_setting(render_j, false); return;
    case command_code::step: loop_.stepFlag.store(true, relaxed); return;
    case command_code::continuous_run: {
        const bool now = !loop_.continuousFlag.load(relaxed);
        loop_.continuousFlag.store(now, relaxed);
        MarkSource(message, now);
        return;
    }
    default: BGLView::MessageReceived(message); return;
    }
}

void spView::MarkSource(BMessage* message, bool marked)
{
    // Any sender may post a continuous-run message with any "source": only an
    // item of this window's own menus is marked.
    void* source = nullptr;
    if (message->FindPointer("source", &source) != B_OK || !source) return;
    if (!window_holds_item(Window(), source)) return;
    static_cast<BMenuItem*>(source)->SetMarked(marked);
}

void spView::KeyDown(const char* bytes, int32_t numBytes)
{
    const wake_after woken{loop_};
    if (numBytes != 1) return;
    const signed char key = static_cast<signed char>(bytes[0]);
    switch (key) {
    case B_ESCAPE: loop_.exitFlag.store(true, relaxed); return;
    case ' ':
    case 'b': flip_setting(follow_boost); return;
    case '0': flip_setting(render_basis); return;
    case '1': flip_setting(render_b); return;
    case '2': flip_setting(render_j); return;
    case '4': flip_setting(render_axes); return;
    case '5': flip_setting(render_jxb); return;
    case 'f': flip_setting(follow_j); return;
    case 'g': flip_setting(follow_b); return;
    case 'h': flip_setting(render_half); return;
    case 'n': flip_setting(normalize); return;
    case 'r': flip_setting(reverse); return;
    case 's': flip_setting(render_shell); return;
    case 'x': flip_setting(follow_jxb); return;
    case '+': raise_count(rez, 1); return;
    case '-': lower_count(rez, 1, 0); return;
    case '/': raise_count(shell_distance, 1); return;
    case '*': lower_count(shell_distance, 1, shell_distance_bound(read_setting(rez))); return;
    case '[': raise_count(n, 1); return;
    case ']': lower_count(n, 1, 0); return;
    case '.': raise_count(follow, follow_step()); return;
    case ',': lower_count(follow, follow_step(), 0); return;
    default: BGLView::KeyDown(bytes, numBytes); return;
    }
}

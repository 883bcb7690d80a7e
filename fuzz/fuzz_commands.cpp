// libFuzzer target: arbitrary bytes as a sequence of key events and message
// codes, fed straight to the view's KeyDown and MessageReceived (a view in no
// window: no threads, no GL context), then one frame drawn against the
// recording GL.
//
// The input is a stream of operations, each led by one byte `op`:
//   op % 4 == 0   a one-byte key event: the next byte
//   op % 4 == 1   a key event of (op / 4) % 9 bytes (0 to 8): the next bytes
//   op % 4 == 2   a message whose code is the next four bytes (any code)
//   op % 4 == 3   a message with one of the view's own codes (the next byte picks it)
// A message gets, when bit 4 of op is set, a "source" pointer field holding
// the next eight bytes as an address; with bit 5 a second one; with bit 6 a
// "source" field of bytes (not a pointer). Bytes past the end read as 0.
//
// After the commands the counts must lie within the bounds the commands keep;
// a breach traps. Before the frame is drawn, rez and follow are stored smaller
// when they are large: this bounds the frame's cost (a fuzz input must stay
// cheap), not what the commands may do.

#include "glrecord/glrecord.h"
#include "glrecord/glyph_counter.h"
#include "render/settings/display_settings.h"
#include "render/frame/frame.h"
#include "viewer/commands.h"
#include "viewer/spView.h"

#include "platform/Message.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// Besides the view's own codes: the application's and the looper's, which
// quit, ask for the About box or are taken for a key.
constexpr uint32_t platform_codes[] = {B_QUIT_REQUESTED, B_ABOUT_REQUESTED, B_KEY_DOWN};

// The code a byte picks from one table: the view's codes, then the platform's.
uint32_t picked_code(uint8_t pick)
{
    constexpr size_t view_count = std::size(command_code::view_codes);
    const size_t at = pick % (view_count + std::size(platform_codes));
    return at < view_count ? command_code::view_codes[at] : platform_codes[at - view_count];
}

class reader {
public:
    reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Up to `n` bytes from the input, fewer at its end.
    size_t take(uint8_t* out, size_t n)
    {
        size_t got = 0;
        while (got < n && at_ < size_) out[got++] = data_[at_++];
        return got;
    }
    uint64_t word(int bytes)
    {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(byte()) << (8 * i);
        return v;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

void check(bool holds)
{
    if (!holds) __builtin_trap();
}

bool is_rate(float v) { return v == 0.0f || v == 1.0f || v == -1.0f; }

spView& the_view()
{
    // One view for every input: each makes two semaphores that live until
    // the process ends.
    static spView* view = new spView(BRect(0, 20, 800, 820));
    return *view;
}

void reset_view(spView& view)
{
    render_loop& loop = view.loop();
    loop.continuousFlag.store(false);
    loop.stepFlag.store(true);
    loop.exitFlag.store(false);
    loop.xSpin.store(1.0f);
    loop.ySpin.store(1.0f);
    loop.zSpin.store(0.0f);
    loop.xAngle = loop.yAngle = loop.zAngle = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    reset_display_settings();
    spView& view = the_view();
    reset_view(view);

    // shell_distance may not fall below 1 - rez of the last '*'; it starts at
    // 0, above the bound of the start rez.
    int64_t shell_floor = shell_distance_bound(read_setting(setting::rez));

    reader in(data, size);
    while (!in.done()) {
        const uint8_t op = in.byte();
        switch (op % 4) {
        case 0: {
            const char key = static_cast<char>(in.byte());
            if (key == '*') shell_floor = shell_distance_bound(read_setting(setting::rez));
            view.KeyDown(&key, 1);
            break;
        }
        case 1: {
            uint8_t bytes[8];
            const size_t n = in.take(bytes, (op / 4) % 9);
            if (n == 1 && bytes[0] == '*') shell_floor = shell_distance_bound(read_setting(setting::rez));
            view.KeyDown(reinterpret_cast<const char*>(bytes), static_cast<int32_t>(n));
            break;
        }
        default: {
            const uint32_t code = op % 4 == 2 ? static_cast<uint32_t>(in.word(4)) : picked_code(in.byte());
            BMessage message(code);
            if (op & 0x10) message.AddPointer("source", reinterpret_cast<const void*>(in.word(8)));
            if (op & 0x20) message.AddPointer("source", reinterpret_cast<const void*>(in.word(8)));
            if (op & 0x40) {
                uint8_t bytes[8];
                const size_t n = in.take(bytes, 8);
                message.AddBytes("source", bytes, n);
            }
            view.MessageReceived(&message);
            break;
        }
        }
    }

    check(read_setting(setting::rez) >= 0);
    check(read_setting(setting::n) >= 0);
    check(read_setting(setting::follow) >= 0);
    check(read_setting(setting::shell_distance) >= shell_floor);
    const render_loop& loop = view.loop();
    check(is_rate(loop.xSpin.load()) && is_rate(loop.ySpin.load()) && is_rate(loop.zSpin.load()));

    // Bound the frame: at most 4 x 4 points on one shell or 3 x 3 x 3 in
    // all-shell mode, 2 x 2 (x 2) while the boost adds its 200 links, and
    // chains of at most 20 (+ 200) links.
    int32_t rez_limit = read_setting(setting::render_shell) ? 4 : 3;
    if (read_setting(setting::follow_boost)) rez_limit = 2;
    if (read_setting(setting::rez) > rez_limit) setting::rez.store(rez_limit);
    if (read_setting(setting::follow) > 20) setting::follow.store(20);

    static glrecord::glyph_counter counter;
    counter.reset();
    glrecord::set_sink(&counter);
    draw_frame();
    glrecord::set_sink(nullptr);
    return 0;
}

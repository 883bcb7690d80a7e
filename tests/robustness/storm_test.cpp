// A storm of commands against the running viewer, headless: every key of the
// key table, every message code, unknown codes, key events of other lengths and
// 'CRUN' messages with bogus "source" pointers, posted at full speed through
// the window's looper (a few keys through the real Qt key path) while both
// threads draw into the recording GL. Afterwards the settings must be exactly
// what the same commands give one after the other, every count within its
// bounds, frames must have kept coming, and Escape and the close control must
// still end both threads and the application's loop.
//
// Contents: a model of the key table and codes; the stream of random events;
// the test.

#include "tests/support/frame_sink.h"
#include "tests/support/wait.h"
#include "tests/support/watchdog.h"

#include "render/settings/display_settings.h"
#include "viewer/commands.h"
#include "viewer/spApp.h"
#include "viewer/spView.h"
#include "viewer/spWin.h"

#include "platform/Handler.h"
#include "platform/InterfaceDefs.h"
#include "platform/Menu.h"
#include "platform/Message.h"
#include "platform/OS.h"
#include "tests/support/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <thread>

using test_support::wait_until;

namespace {

constexpr bool driver = false;  // the storm thread is not Qt's GUI thread
constexpr int storm_ms = 3000;
// The least number of events that makes a storm: a sanitized build handles
// each event ten to thirty times slower (some 12,000 in the storm's 3 s under
// ThreadSanitizer on an idle machine, 9,000 on a loaded one).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int64_t least_storm_events = 2000;
#else
constexpr int64_t least_storm_events = 10000;
#endif
constexpr uint32_t default_seed = 19980402;

// ---------------------------------------------------------------------------
// What the view's commands do to the settings, spin rates and continuous flag,
// applied one after the other. The storm feeds every command it sends to this
// model too, so any command the view lost, repeated or reordered shows as a
// difference at the end.

constexpr int64_t int32_max = std::numeric_limits<int32_t>::max();
constexpr int64_t int32_min = std::numeric_limits<int32_t>::min();

int64_t clamp32(int64_t v) { return std::clamp(v, int32_min, int32_max); }

struct model {
    std::map<std::string, int64_t> settings;
    std::array<float, 3> spin{1.0f, 1.0f, 0.0f};
    bool continuous = false;
    int64_t rez_at_last_lowering = 11;  // the bound of shell_distance is 1 - this

    // Starts from the settings as they are now.
    model()
    {
        int size = 0;
        const setting_ref* table = settings_table(&size);
        for (int i = 0; i < size; ++i) {
            settings[table[i].name] = table[i].flag ? table[i].flag->load() : table[i].count->load();
        }
    }
    void flip(const char* name) { settings[name] = !settings[name]; }
    void raise(const char* name, int64_t step) { settings[name] = clamp32(settings[name] + step); }
    void lower(const char* name, int64_t step, int64_t bound)
    {
        settings[name] = clamp32(std::max(settings[name] - step, bound));
    }

    // One single-byte key event.
    void key(unsigned char c)
    {
        static const std::map<unsigned char, const char*> flips = {
            {' ', "follow_boost"}, {'b', "follow_boost"}, {'0', "render_basis"}, {'1', "render_b"},
            {'2', "render_j"},     {'4', "render_axes"},  {'5', "render_jxb"},   {'f', "follow_j"},
            {'g', "follow_b"},     {'h', "render_half"},  {'n', "normalize"},    {'r', "reverse"},
            {'s', "render_shell"}, {'x', "follow_jxb"},   {'t', "field_lines"},  {'c', "color_by_magnitude"}};
        if (auto it = flips.find(c); it != flips.end()) return flip(it->second);
        const int64_t follow_step = settings["follow_boost"] ? 100 : 1;
        switch (c) {
        case '+': raise("rez", 1); break;
        case '-': lower("rez", 1, 0); break;
        case '/': raise("shell_distance", 1); break;
        case '*':
            rez_at_last_lowering = settings["rez"];
            lower("shell_distance", 1, clamp32(1 - settings["rez"]));
            break;
        case '[': raise("n", 1); break;
        case ']': lower("n", 1, 0); break;
        case '.': raise("follow", follow_step); break;
        case ',': lower("follow", follow_step, 0); break;
        default: break;
        }
    }

    // One message code to the view.
    void code(uint32_t what)
    {
        switch (what) {
        case command_code::x_positive: spin[0] = 1.0f; break;
        case command_code::x_negative: spin[0] = -1.0f; break;
        case command_code::x_stop: spin[0] = 0.0f; break;
        case command_code::y_positive: spin[1] = 1.0f; break;
        case command_code::y_negative: spin[1] = -1.0f; break;
        case command_code::y_stop: spin[1] = 0.0f; break;
        case command_code::z_positive: spin[2] = 1.0f; break;
        case command_code::z_negative: spin[2] = -1.0f; break;
        case command_code::z_stop: spin[2] = 0.0f; break;
        case command_code::magnetic_field_on: settings["render_b"] = 1; break;
        case command_code::magnetic_field_off: settings["render_b"] = 0; break;
        case command_code::current_on: settings["render_j"] = 1; break;
        case command_code::current_off: settings["render_j"] = 0; break;
        case command_code::continuous_run: continuous = !continuous; break;
        default: break;  // 'STEP' only asks for a handshake; unknown codes change nothing
        }
    }
};

using command_code::view_codes;

bool known_code(uint32_t what)
{
    // The application's and the looper's own codes would quit, ask for the
    // About box or be taken for a key: not "unknown".
    if (what == B_QUIT_REQUESTED || what == B_ABOUT_REQUESTED || what == B_KEY_DOWN) return true;
    return std::find(std::begin(view_codes), std::end(view_codes), what) != std::end(view_codes);
}

// Every key of the key table but Escape, with weights that keep rez and the
// chains short so that frames stay fast: '-' and ',' come more often than '+'
// and '.'.
const struct {
    char key;
    int weight;
} table_keys[] = {{' ', 1}, {'b', 1}, {'0', 1}, {'1', 1}, {'2', 1}, {'4', 1}, {'5', 1}, {'f', 1},
                  {'g', 1}, {'h', 1}, {'n', 1}, {'r', 1}, {'s', 1}, {'x', 1}, {'+', 2}, {'-', 3},
                  {'/', 2}, {'*', 2}, {'[', 2}, {']', 2}, {'.', 2}, {',', 3}};

// Receives the storm's markers in the window's thread: a marker seen means
// everything posted before it has been dispatched.
class marker_handler : public BHandler {
public:
    marker_handler() : BHandler("storm marker") {}
    void MessageReceived(BMessage* message) override
    {
        if (message->what == 'MARK') seen.fetch_add(1);
    }
    std::atomic<int64_t> seen{0};
};

BMenuItem* find_item(spWin* window, const char* label)
{
    for (int32_t i = 0; i < window->CountChildren(); ++i) {
        if (auto* bar = dynamic_cast<BMenuBar*>(window->ChildAt(i))) return bar->FindItem(label);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// The stream of events.

class storm {
public:
    storm(uint32_t seed, spWin* window, marker_handler* marker)
        : rng_(seed), window_(window), view_(window->glView), marker_(marker)
    {
        for (const auto& k : table_keys) total_weight_ += k.weight;
        real_item_ = find_item(window, "No Spin");
        dangling_item_ = reinterpret_cast<uintptr_t>(new BMenuItem("gone", nullptr));
        delete reinterpret_cast<BMenuItem*>(dangling_item_);
    }

    // Sends events until `ms` have passed; returns how many were sent.
    int64_t run(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            for (int i = 0; i < 64; ++i) one_event();
            keep_queue_short();
        }
        return sent;
    }

    // Waits until the window has dispatched everything sent so far.
    bool drain(int ms)
    {
        post_marker();
        return wait_until([&] { return marker_->seen.load() == markers_posted_; }, ms, driver);
    }

    model expected;
    int64_t sent = 0;
    int64_t real_qt_keys = 0;

private:
    uint32_t below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }

    char table_key()
    {
        int pick = static_cast<int>(below(static_cast<uint32_t>(total_weight_)));
        for (const auto& k : table_keys) {
            if ((pick -= k.weight) < 0) return k.key;
        }
        return '-';
    }

    void post_key_bytes(const std::string& bytes)
    {
        BMessage m(B_KEY_DOWN);
        m.AddBytes("bytes", bytes.data(), bytes.size());
        window_->PostMessage(&m);
        if (bytes.size() == 1) expected.key(static_cast<unsigned char>(bytes[0]));
    }

    void post_code(uint32_t what, bool to_window = false)
    {
        BMessage m(what);
        window_->PostMessage(&m, to_window ? nullptr : view_);
        expected.code(what);
    }

    void post_crun_with_source()
    {
        int not_an_item = 0;
        BMenuItem stranger("stranger", nullptr);
        const uintptr_t random_address = (static_cast<uintptr_t>(rng_()) << 32) | rng_();
        const uintptr_t sources[] = {0,
                                     random_address,
                                     reinterpret_cast<uintptr_t>(&not_an_item),
                                     reinterpret_cast<uintptr_t>(&stranger),
                                     dangling_item_,
                                     reinterpret_cast<uintptr_t>(real_item_),
                                     1,
                                     std::numeric_limits<uintptr_t>::max()};
        BMessage m(command_code::continuous_run);
        m.AddPointer("source", reinterpret_cast<const void*>(sources[below(std::size(sources))]));
        if (below(4) == 0) m.AddPointer("source", reinterpret_cast<const void*>(random_address));
        window_->PostMessage(&m, view_);
        expected.code(command_code::continuous_run);
    }

    void one_event()
    {
        ++sent;
        const uint32_t kind = below(100);
        if (kind < 45) return post_key_bytes(std::string(1, table_key()));
        if (kind < 47) {
            // The real path: a Qt key press on the focus widget.
            const std::string text(1, table_key());
            test_press_key(window_, text.c_str());
            expected.key(static_cast<unsigned char>(text[0]));
            ++real_qt_keys;
            return;
        }
        if (kind < 67) return post_code(view_codes[below(std::size(view_codes))], below(2) == 0);
        if (kind < 75) return post_crun_with_source();
        if (kind < 82) {
            uint32_t what;
            do what = rng_();
            while (known_code(what));
            return post_code(what, below(2) == 0);
        }
        if (kind < 92) {
            // Other lengths, any bytes (an Escape among them is not a key).
            std::string bytes(below(2) == 0 ? 0 : 2 + below(7), '\0');
            for (char& c : bytes) c = static_cast<char>(below(256));
            if (below(8) == 0 && !bytes.empty()) bytes[0] = table_key();
            return post_key_bytes(bytes);
        }
        if (kind < 96) {
            // Any one byte but Escape: in the table or not.
            char c;
            do c = static_cast<char>(below(256));
            while (c == B_ESCAPE);
            return post_key_bytes(std::string(1, c));
        }
        // A key event without its bytes.
        BMessage bare(B_KEY_DOWN);
        window_->PostMessage(&bare);
    }

    void post_marker()
    {
        BMessage m('MARK');
        window_->PostMessage(&m, marker_);
        ++markers_posted_;
    }

    // Full speed, but the queue holds at most a few markers' worth of events.
    void keep_queue_short()
    {
        post_marker();
        while (markers_posted_ - marker_->seen.load() > 16) std::this_thread::yield();
    }

    std::mt19937 rng_;
    spWin* window_;
    spView* view_;
    marker_handler* marker_;
    BMenuItem* real_item_;
    uintptr_t dangling_item_;
    int total_weight_ = 0;
    int64_t markers_posted_ = 0;
};

uint32_t storm_seed()
{
    const char* text = std::getenv("GL_SP_STORM_SEED");
    return text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 0)) : default_seed;
}

int64_t count_of(const char* name) { return find_setting(name)->count->load(); }

}  // namespace

TEST(CommandStorm, SettingsStayExactAndInBoundsFramesKeepComingAndQuittingStillWorks)
{
    reset_display_settings();
    test_support::frame_sink sink;
    glrecord::set_sink(&sink);
    test_support::watchdog dog{"the quit request never ended the loop after the command storm", 60};

    const uint32_t seed = storm_seed();
    std::printf("command storm: seed %" PRIu32 " (set GL_SP_STORM_SEED to repeat another)\n", seed);

    spApp app;
    spWin* window = app.mainWindow;
    spView* view = window->glView;
    const thread_id draw = view->loop().drawThreadId, calc = view->loop().calcThreadId;
    marker_handler marker;
    window->Lock();
    window->AddHandler(&marker);
    window->Unlock();

    auto storm_and_escape = [&] {
        ASSERT_TRUE(wait_until([&] { return sink.frames() > 2; }, 5000, driver)) << "no frames before the storm";
        storm s(seed, window, &marker);
        const int64_t frames_before = sink.frames();
        const auto start = std::chrono::steady_clock::now();
        s.run(storm_ms);
        ASSERT_TRUE(s.drain(10000)) << "the window never worked off the storm";
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int64_t frames = sink.frames() - frames_before;
        std::printf("command storm: %" PRId64 " events (%" PRId64 " through Qt key presses) in %.2f s, %" PRId64
                    " frames drawn meanwhile\n",
                    s.sent, s.real_qt_keys, seconds, frames);
        ::testing::Test::RecordProperty("storm_events", std::to_string(s.sent));
        ::testing::Test::RecordProperty("storm_frames", std::to_string(frames));
        EXPECT_GT(s.sent, least_storm_events) << "the storm was not one";
        EXPECT_GT(frames, 36) << "the drawing stopped during the storm";

        // Bounds the commands keep.
        EXPECT_GE(count_of("rez"), 0);
        EXPECT_GE(count_of("n"), 0);
        EXPECT_GE(count_of("follow"), 0);
        EXPECT_GE(count_of("shell_distance"), 1 - s.expected.rez_at_last_lowering);
        // Exactly what the commands give one by one: none lost, repeated or reordered.
        int size = 0;
        const setting_ref* table = settings_table(&size);
        for (int i = 0; i < size; ++i) {
            const int64_t actual = table[i].flag ? table[i].flag->load() : table[i].count->load();
            EXPECT_EQ(actual, s.expected.settings[table[i].name]) << table[i].name;
        }
        EXPECT_EQ(view->loop().xSpin.load(), s.expected.spin[0]);
        EXPECT_EQ(view->loop().ySpin.load(), s.expected.spin[1]);
        EXPECT_EQ(view->loop().zSpin.load(), s.expected.spin[2]);
        EXPECT_EQ(view->loop().continuousFlag.load(), s.expected.continuous);
        EXPECT_FALSE(view->loop().exitFlag.load()) << "something but Escape stopped the threads";

        // Escape still stops the drawing.
        test_press_key(window, "\x1b");
        status_t status = 0;
        EXPECT_EQ(wait_for_thread(draw, &status), B_OK);
        EXPECT_EQ(status, 1);
    };
    std::thread user([&] {
        storm_and_escape();
        // And the close control still quits, whatever failed above.
        test_close_window(window);
    });
    app.Run();
    user.join();
    status_t status = 0;
    EXPECT_EQ(wait_for_thread(calc, &status), B_OK);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(app.CountWindows(), 0);
    glrecord::set_sink(nullptr);
    reset_display_settings();
}

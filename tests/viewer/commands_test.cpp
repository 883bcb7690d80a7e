// The view's commands without a window: every key and message code against
// the settings, spin rates and flags, the bounds, and what goes on to the
// base handling.

#include "render/settings/display_settings.h"
#include "viewer/commands.h"
#include "viewer/key_table.h"
#include "viewer/spView.h"

#include "platform/InterfaceDefs.h"
#include "platform/Menu.h"
#include "platform/Message.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// A parent view that records what the view's base handling passes up.
class spy_parent : public BView {
public:
    spy_parent() : BView(BRect(0, 0, 10, 10), "spy", B_FOLLOW_ALL, 0) {}
    // Records and stops here, without calling BView's own version. The string is built from
    // numBytes, so a byte above 127 is kept exactly as it was passed up.
    void KeyDown(const char* bytes, int32_t numBytes) override { keys.emplace_back(bytes, numBytes); }
    // Only the code is kept, in order of arrival, because the message belongs to the caller and
    // may live on its stack, as in post().
    void MessageReceived(BMessage* message) override { codes.push_back(message->what); }
    std::vector<std::string> keys;
    std::vector<uint32_t> codes;
};

class Commands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are shared by the whole process, so they are put back to their defaults
        // before the view is built and again in TearDown. Without this, one test's key presses
        // would leak into the next.
        reset_display_settings();
        parent = new spy_parent;
        view = new spView(BRect(0, 20, 800, 820));
        parent->AddChild(view);  // not in a window: no GL, no threads
    }
    void TearDown() override
    {
        // Only the parent is deleted. AddChild gave it the view, and a BView deletes its children,
        // so deleting the view here as well would free it twice.
        delete parent;
        reset_display_settings();
    }
    // Passes the address of a single char with no terminating zero after it, so the handler has to
    // go by the length and not treat the bytes as a C string.
    void key(char c) { view->KeyDown(&c, 1); }
    // Calls the handler directly instead of posting to a looper, so the effect is complete when
    // this returns and a test can check it on the next line without waiting.
    void post(uint32_t code)
    {
        BMessage m(code);
        view->MessageReceived(&m);
    }
    spy_parent* parent = nullptr;
    spView* view = nullptr;
};

// Every setting as a number, to compare whole states.
std::vector<int> snapshot_settings()
{
    int size = 0;
    const setting_ref* table = settings_table(&size);
    std::vector<int> values;
    // A row refers either to a switch or to a count, and a null flag pointer means it is a count.
    // Switches become 0 or 1. Values follow the table's order, so two snapshots compare row by
    // row.
    for (int i = 0; i < size; ++i) values.push_back(table[i].flag ? table[i].flag->load() : table[i].count->load());
    return values;
}

}  // namespace

TEST_F(Commands, StartsInItsInitialState)
{
    EXPECT_FALSE(view->loop().continuousFlag.load());
    // One step is pending from the start although continuous running is off. Tests that check the
    // step code must clear this flag first.
    EXPECT_TRUE(view->loop().stepFlag.load());
    EXPECT_FALSE(view->loop().exitFlag.load());
    EXPECT_EQ(view->loop().xSpin.load(), 1.0f);
    EXPECT_EQ(view->loop().ySpin.load(), 1.0f);
    EXPECT_EQ(view->loop().zSpin.load(), 0.0f);
    EXPECT_EQ(view->loop().xAngle, 0);
    EXPECT_EQ(view->loop().yAngle, 0);
    EXPECT_EQ(view->loop().zAngle, 0);
}

TEST_F(Commands, EveryFlipKeyFlipsItsSwitchAndNothingElse)
{
    const struct {
        char key;
        const char* setting;
    } cases[] = {{' ', "follow_boost"}, {'b', "follow_boost"}, {'0', "render_basis"}, {'1', "render_b"},
                 {'2', "render_j"},     {'4', "render_axes"},  {'5', "render_jxb"},   {'f', "follow_j"},
                 {'g', "follow_b"},     {'h', "render_half"},  {'n', "normalize"},    {'r', "reverse"},
                 {'s', "render_shell"}, {'x', "follow_jxb"},   {'t', "field_lines"},  {'c', "color_by_magnitude"}};
    for (const auto& c : cases) {
        reset_display_settings();
        // The result of find_setting is dereferenced unchecked, so each name in the table above
        // must exist and must be a switch, not a count.
        std::atomic<bool>& flag = *find_setting(c.setting)->flag;
        const bool before = flag.load();
        std::vector<int> expected = snapshot_settings();
        key(c.key);
        EXPECT_EQ(flag.load(), !before) << c.key;
        key(c.key);
        EXPECT_EQ(flag.load(), before) << c.key;
        // Compared after the second press, when the switch is back at its old value, so the whole
        // state can be matched without making an exception for the switch under test.
        EXPECT_EQ(snapshot_settings(), expected) << c.key;
    }
    EXPECT_TRUE(parent->keys.empty());
}

// Cases with an empty start run from the defaults, which the expected values imply: rez 11,
// shell_distance 0, n 9 and follow 20. With rez 11 the lower bound of shell_distance is 1 - 11 =
// -10. In "+*" rez first becomes 12, so the bound moves to -11 and the step down is allowed. In
// "--" rez falls to 9, whose bound is -8, yet shell_distance stays at -10 because only its own key
// applies the bound.
TEST_F(Commands, CountKeysStepAndStopAtTheirBounds)
{
    const struct {
        const char* what;
        std::vector<std::pair<const char*, int>> start;
        const char* keys;
        const char* setting;
        int expected;
    } cases[] = {
        {"rez up", {}, "+", "rez", 12},
        {"rez down", {}, "-", "rez", 10},
        {"rez stops at 0", {{"rez", 0}}, "-", "rez", 0},
        {"shell out", {}, "/", "shell_distance", 1},
        {"shell stops at 1 - rez", {}, "************", "shell_distance", -10},
        {"the bound follows rez at that moment", {{"shell_distance", -10}}, "+*", "shell_distance", -11},
        {"a bound is not applied again when rez rises", {{"shell_distance", -10}}, "--", "shell_distance", -10},
        {"n up", {}, "[", "n", 10},
        {"n down", {}, "]", "n", 8},
        {"n stops at 0", {{"n", 0}}, "]", "n", 0},
        {"follow up", {}, ".", "follow", 21},
        {"follow down", {}, ",", "follow", 19},
        {"follow stops at 0", {{"follow", 0}}, ",", "follow", 0},
        {"boosted follow up by 100", {{"follow_boost", 1}}, ".", "follow", 120},
        {"boosted follow 50 down gives 0", {{"follow_boost", 1}, {"follow", 50}}, ",", "follow", 0},
        {"space boosts the step", {}, " .", "follow", 120},
        {"rez has no upper bound", {{"rez", 1000000}}, "+", "rez", 1000001},
        {"raising stops at the largest count",
         {{"rez", std::numeric_limits<int32_t>::max()}},
         "+",
         "rez",
         std::numeric_limits<int32_t>::max()},
        {"boosted follow near the top",
         {{"follow", std::numeric_limits<int32_t>::max() - 5}, {"follow_boost", 1}},
         ".",
         "follow",
         std::numeric_limits<int32_t>::max()},
        {"shell_distance near the top",
         {{"shell_distance", std::numeric_limits<int32_t>::max()}},
         "/",
         "shell_distance",
         std::numeric_limits<int32_t>::max()},
        {"n near the top", {{"n", std::numeric_limits<int32_t>::max()}}, "[", "n", std::numeric_limits<int32_t>::max()},
    };
    for (const auto& c : cases) {
        reset_display_settings();
        // Start values are stored directly, past the keys and their bounds, so a case can begin at
        // a limit such as the largest int32_t. There, a plain addition of 1 or 100 would overflow;
        // the expected result is to stay at the maximum.
        for (const auto& [name, value] : c.start) {
            const setting_ref* s = find_setting(name);
            if (s->flag)
                s->flag->store(value != 0);
            else
                s->count->store(value);
        }
        // Keys go in one at a time, so an earlier one affects a later one: in " ." the space
        // switches the boost on, and the dot then adds 100 instead of 1, giving 20 + 100 = 120.
        for (const char* k = c.keys; *k; ++k) key(*k);
        EXPECT_EQ(find_setting(c.setting)->count->load(), c.expected) << c.what;
    }
}

TEST_F(Commands, EscapeOnlySetsTheExitFlag)
{
    const std::vector<int> settings = snapshot_settings();
    key(B_ESCAPE);
    EXPECT_TRUE(view->loop().exitFlag.load());
    EXPECT_EQ(snapshot_settings(), settings);
    key('2');  // keys still change the settings afterwards
    EXPECT_FALSE(setting::render_j.load());
}

TEST_F(Commands, KeysOfOtherLengthsAreDroppedAndUnknownKeysGoToTheBase)
{
    const std::vector<int> settings = snapshot_settings();
    view->KeyDown("22", 2);
    view->KeyDown("\xc3\xa9", 2);
    // The byte is a valid key but the length is 0. A handler that read the first byte without
    // checking the length would flip render_j here.
    view->KeyDown("2", 0);
    EXPECT_EQ(snapshot_settings(), settings);
    EXPECT_TRUE(parent->keys.empty());

    // The table is case sensitive: b, f and x are keys, while B, F and X are not and must go up to
    // the parent.
    for (char c : std::string("BFX369azA\t")) key(c);
    key(static_cast<char>(0xE9));  // a byte above 127 is a negative signed char: not in the table
    EXPECT_EQ(snapshot_settings(), settings);
    // Ten characters from the string plus the byte 0xE9. The three calls with other lengths add
    // nothing, since those are dropped and not passed on.
    ASSERT_EQ(parent->keys.size(), 11u);
    EXPECT_EQ(parent->keys[0], "B");
    EXPECT_EQ(parent->keys[10], std::string(1, static_cast<char>(0xE9)));
    EXPECT_FALSE(view->loop().exitFlag.load());
}

// The key table is what KeyDown runs: every byte a row lists changes the
// view's state from the start, and every other byte goes to the base.
TEST_F(Commands, EveryKeyOfTheTableIsDispatchedAndNoOther)
{
    std::string listed;
    for (int i = 0; i < key_table_size; ++i) {
        const key_entry& row = key_table[i];
        ASSERT_GT(std::strlen(row.typed), 0u) << row.keys;
        for (const char* k = row.typed; *k; ++k) {
            listed += *k;
            reset_display_settings();
            // The flag stays set once Escape has been pressed. If it were not cleared before each
            // key, every later key would pass the check below without changing any setting.
            view->loop().exitFlag.store(false);
            const std::vector<int> before = snapshot_settings();
            key(*k);
            // Either effect counts, because Escape changes no setting and only raises the exit
            // flag.
            EXPECT_TRUE(snapshot_settings() != before || view->loop().exitFlag.load())
                << "the key '" << *k << "' of the row \"" << row.keys << "\" changed nothing";
        }
    }
    view->loop().exitFlag.store(false);
    EXPECT_TRUE(parent->keys.empty());
    size_t unlisted = 0;
    // Starts at 1 because the rows are zero-terminated strings, so byte 0 ends a row and can't be
    // listed in one.
    for (int byte = 1; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        if (listed.find(c) != std::string::npos) continue;
        reset_display_settings();
        const std::vector<int> before = snapshot_settings();
        key(c);
        ++unlisted;
        EXPECT_EQ(snapshot_settings(), before) << "byte " << byte;
        // The parent's total must grow by exactly one for each unlisted byte, which catches a key
        // passed up twice as well as one that was swallowed.
        ASSERT_EQ(parent->keys.size(), unlisted) << "byte " << byte << " did not reach the base";
    }
    EXPECT_FALSE(view->loop().exitFlag.load());
}

TEST_F(Commands, SpinCodesSetTheRates)
{
    const struct {
        uint32_t code;
        // A pointer to a member, so one loop can check the rate of whichever axis a row names.
        std::atomic<float> render_loop::*rate;
        float value;
    } cases[] = {
        {command_code::x_positive, &render_loop::xSpin, 1.0f},  {command_code::x_negative, &render_loop::xSpin, -1.0f},
        {command_code::x_stop, &render_loop::xSpin, 0.0f},      {command_code::y_positive, &render_loop::ySpin, 1.0f},
        {command_code::y_negative, &render_loop::ySpin, -1.0f}, {command_code::y_stop, &render_loop::ySpin, 0.0f},
        {command_code::z_positive, &render_loop::zSpin, 1.0f},  {command_code::z_negative, &render_loop::zSpin, -1.0f},
        {command_code::z_stop, &render_loop::zSpin, 0.0f},
    };
    for (const auto& c : cases) {
        (view->loop().*c.rate).store(0.5f);  // a value no code stores
        post(c.code);
        EXPECT_EQ((view->loop().*c.rate).load(), c.value) << std::hex << c.code;
    }
    EXPECT_TRUE(parent->codes.empty());
}

TEST_F(Commands, FieldSwitchCodesAndStep)
{
    post(command_code::magnetic_field_off);
    EXPECT_FALSE(setting::render_b.load());
    // Sent twice on purpose: these codes set a state, unlike the keys 1 and 2, which flip it, so a
    // repeated "off" must stay off.
    post(command_code::magnetic_field_off);
    EXPECT_FALSE(setting::render_b.load());
    post(command_code::magnetic_field_on);
    EXPECT_TRUE(setting::render_b.load());
    post(command_code::current_off);
    EXPECT_FALSE(setting::render_j.load());
    post(command_code::current_on);
    EXPECT_TRUE(setting::render_j.load());
    // Cleared first because the view starts with it set; otherwise the check after the post would
    // pass even if the code did nothing.
    view->loop().stepFlag.store(false);
    post(command_code::step);
    EXPECT_TRUE(view->loop().stepFlag.load());
    EXPECT_TRUE(parent->codes.empty());
}

TEST_F(Commands, TheViewersOwnCodesFlipTheirSwitchesAndSteerTheView)
{
    const std::vector<int> settings = snapshot_settings();
    post(command_code::field_lines);
    EXPECT_TRUE(read_setting(setting::field_lines));
    post(command_code::colour_by_magnitude);
    EXPECT_TRUE(read_setting(setting::color_by_magnitude));
    // The second post of each code flips its switch back, so the full snapshot must match the one
    // taken at the start.
    post(command_code::field_lines);
    post(command_code::colour_by_magnitude);
    EXPECT_EQ(snapshot_settings(), settings);

    render_loop& loop = view->loop();
    EXPECT_EQ(loop.zoom(), 1.0);
    post(command_code::zoom_in);
    EXPECT_NEAR(loop.zoom(), 1.1, 1e-6);
    post(command_code::zoom_out);
    post(command_code::zoom_out);
    // Each step multiplies or divides by 1.1. One step in and two out leave 1.1 / 1.1 / 1.1, about
    // 0.909.
    EXPECT_NEAR(loop.zoom(), 1.0 / 1.1, 1e-6);
    // The wheel: a notch away from the user zooms in, towards the user out.
    BMessage wheel(B_MOUSE_WHEEL_CHANGED);
    // A delta of -2 counts as two steps in, so the zoom goes from 1 / 1.1 to 1.1 * 1.1 / 1.1 =
    // 1.1.
    wheel.AddFloat("be:wheel_delta_y", -2.0f);
    view->MessageReceived(&wheel);
    EXPECT_NEAR(loop.zoom(), 1.1, 1e-5);
    post(command_code::reset_view);
    EXPECT_EQ(loop.zoom(), 1.0);

    EXPECT_FALSE(loop.centre_model());
    post(command_code::centre_model);
    EXPECT_TRUE(loop.centre_model());
    post(command_code::centre_model);
    EXPECT_FALSE(loop.centre_model());
    // Zoom and centring are kept in the render loop, not in the settings table, so steering the
    // view leaves the snapshot unchanged.
    EXPECT_EQ(snapshot_settings(), settings);
    EXPECT_TRUE(parent->codes.empty());
}

TEST_F(Commands, UnknownCodesGoToTheBaseUnchanged)
{
    for (uint32_t code :
         {uint32_t('XPO5'), uint32_t('blmn'), uint32_t(0), uint32_t(0xFFFFFFFF), uint32_t(B_QUIT_REQUESTED)}) {
        post(code);
    }
    // Order and values must both match. The list includes 0, the largest 32-bit code and a system
    // code, none of which the view may keep for itself.
    EXPECT_EQ(parent->codes, (std::vector<uint32_t>{'XPO5', 'blmn', 0, 0xFFFFFFFF, B_QUIT_REQUESTED}));
}

TEST_F(Commands, ContinuousRunFlipsAndMarksOnlyARealMenuItemOfItsWindow)
{
    BMessage plain(command_code::continuous_run);
    view->MessageReceived(&plain);
    EXPECT_TRUE(view->loop().continuousFlag.load());
    // The same message again, now switching the run off: the code flips the flag, and it does so
    // without any "source" attached.
    view->MessageReceived(&plain);
    EXPECT_FALSE(view->loop().continuousFlag.load());

    // The view is in no window, so no item can be one of its menus: a
    // "source" from any sender is not followed.
    BMenuItem item("Run", new BMessage(command_code::continuous_run));
    BMessage from_item(command_code::continuous_run);
    from_item.AddPointer("source", &item);
    view->MessageReceived(&from_item);
    EXPECT_TRUE(view->loop().continuousFlag.load());
    EXPECT_FALSE(item.IsMarked());

    // The pointer leads to an int, not a menu item. Calling a method through it would be undefined
    // behaviour, so the view has to compare the pointer with its own menus' items before using it.
    // The flag must still flip.
    int not_an_item = 0;
    BMessage bogus(command_code::continuous_run);
    bogus.AddPointer("source", &not_an_item);
    view->MessageReceived(&bogus);
    EXPECT_FALSE(view->loop().continuousFlag.load());
    EXPECT_EQ(not_an_item, 0);
}

// A frame adds 2 * rate degrees, and the angle wraps on reaching a full turn in either direction
// while keeping its sign: 358 + 2 gives 0, 359 + 2 = 361 gives 1, and -359 - 2 = -361 gives -1.
// Negative angles are not moved into 0 to 359, so 0 - 2 stays -2.
TEST_F(Commands, SpinCalcWraps)
{
    const struct {
        int32_t angle;
        float rate;
        int32_t expected;
    } cases[] = {{358, 1.0f, 0},   {-358, -1.0f, 0}, {0, -1.0f, -2},    {-100, 1.0f, -98},
                 {357, 1.0f, 359}, {359, 1.0f, 1},   {-359, -1.0f, -1}, {45, 0.0f, 45}};
    for (const auto& c : cases) {
        view->loop().xAngle = c.angle;
        view->loop().yAngle = c.angle;
        view->loop().zAngle = c.angle;
        view->loop().xSpin.store(c.rate);
        // The y axis stands still while x and z turn, which shows that each angle follows its own
        // rate.
        view->loop().ySpin.store(0.0f);
        view->loop().zSpin.store(c.rate);
        view->SpinCalc();
        EXPECT_EQ(view->loop().xAngle, c.expected) << c.angle << " " << c.rate;
        EXPECT_EQ(view->loop().yAngle, c.angle);
        EXPECT_EQ(view->loop().zAngle, c.expected);
    }
    // At start: 2 degrees per frame about x and y, none about z.
    view->loop().xAngle = view->loop().yAngle = view->loop().zAngle = 0;
    view->loop().xSpin.store(1.0f);
    view->loop().ySpin.store(1.0f);
    view->loop().zSpin.store(0.0f);
    // Three frames at 2 degrees each give the 6 expected for x and y.
    for (int i = 0; i < 3; ++i) view->SpinCalc();
    EXPECT_EQ(view->loop().xAngle, 6);
    EXPECT_EQ(view->loop().yAngle, 6);
    EXPECT_EQ(view->loop().zAngle, 0);
}

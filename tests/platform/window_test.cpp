// BWindow and BView: attaching children, the close control, keys, the
// default message and key handling, and layout on resize.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/app_fixture.h"
#include "tests/support/watchdog.h"
#include "platform/GLView.h"
#include "platform/Menu.h"
#include "platform/Message.h"
#include "platform/View.h"
#include "platform/Window.h"

namespace {

using WindowTest = AppFixture;

// A window that reports its QuitRequested calls and its deletion into
// counters that outlive it.
struct WindowLog {
    // Raised after askedIn is stored, so a test that waits for asked > 0 can read the thread at
    // once.
    std::atomic<int> asked{0};
    std::atomic<thread_id> askedIn{0};
    std::atomic<bool> deleted{false};
    std::atomic<int> received{0};
    std::atomic<uint32_t> lastWhat{0};
};

// Writes everything into the WindowLog it was given, which must outlive the window because even
// the destructor writes to it.
class LogWindow : public BWindow {
public:
    LogWindow(WindowLog& log, bool agree = true, BRect frame = BRect(100, 100, 500, 400))
        : BWindow(frame, "log window", B_TITLED_WINDOW, 0), fLog(log), fAgree(agree)
    {
    }
    ~LogWindow() override { fLog.deleted = true; }
    bool QuitRequested() override
    {
        fLog.askedIn = find_thread(nullptr);
        ++fLog.asked;
        // The answer decides the window's fate: true lets the close go on to deletion, false keeps
        // the window open.
        return fAgree;
    }
    void MessageReceived(BMessage* message) override
    {
        fLog.lastWhat = message->what;
        ++fLog.received;
        // Still handed to the base class, so logging does not change how the window treats the
        // message.
        BWindow::MessageReceived(message);
    }

private:
    WindowLog& fLog;
    bool fAgree;
};

// Records AttachedToWindow: which thread, and whether that thread held the
// window's lock.
class AttachView : public BView {
public:
    AttachView(BRect frame) : BView(frame, "attach", B_FOLLOW_ALL, 0) {}
    void AttachedToWindow() override
    {
        attached = true;
        thread = find_thread(nullptr);
        // Window() is tested first so that a call outside a window records false instead of
        // following a null pointer.
        windowLocked = Window() && Window()->IsLocked();
    }
    // Plain fields are enough, because AddChild calls AttachedToWindow in the test's own thread
    // before it returns.
    bool attached = false;
    thread_id thread = 0;
    bool windowLocked = false;
};

TEST_F(WindowTest, AddChildRunsAttachedToWindowAtOnceWithTheWindowLocked)
{
    WindowLog log;
    auto* window = new LogWindow(log);
    auto* top = new AttachView(BRect(0, 0, 100, 100));
    auto* nested = new AttachView(BRect(10, 10, 50, 50));
    auto* late = new AttachView(BRect(20, 20, 30, 30));
    top->AddChild(nested);  // not in a window yet: nothing happens
    EXPECT_FALSE(nested->attached);

    // Attaches the whole subtree: nested was added to top earlier and gets its call now, together
    // with top.
    window->AddChild(top);
    for (AttachView* v : {top, nested}) {
        EXPECT_TRUE(v->attached);
        EXPECT_EQ(v->thread, find_thread(nullptr));
        EXPECT_TRUE(v->windowLocked) << "AttachedToWindow ran without the caller holding the lock";
        EXPECT_EQ(v->Window(), window);
        EXPECT_EQ(v->Looper(), window);
    }
    // A view added to a view already in the window is attached at once too.
    nested->AddChild(late);
    EXPECT_TRUE(late->attached);
    EXPECT_TRUE(late->windowLocked);
    // The first view added to the window is the key view; views nested inside it do not take its
    // place.
    EXPECT_EQ(window->KeyView(), top);

    window->Quit();  // never shown: our constructor lock is given up
    EXPECT_TRUE(PumpUntil([&] { return log.deleted.load(); })) << "the quit window was not deleted";
}

struct CloseCase {
    const char* name;
    bool agree;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseControl : public WindowTest, public ::testing::WithParamInterface<CloseCase> {};

// Covers both answers to the close control. An agreeing window deletes itself, while a refusing
// one must survive and is then quit by the test.
TEST_P(CloseControl, RunsQuitRequestedInTheWindowsThread)
{
    test_support::watchdog dog("the close control never reached QuitRequested");
    WindowLog log;
    auto* window = new LogWindow(log, GetParam().agree);
    window->Show();
    // Kept in a local because an agreeing window may already be deleted when the thread is
    // compared.
    const thread_id windowThread = window->Thread();
    ASSERT_GT(windowThread, 0);

    test_close_window(window);
    ASSERT_TRUE(PumpUntil([&] { return log.asked > 0; }));
    EXPECT_EQ(log.askedIn.load(), windowThread);
    if (GetParam().agree) {
        EXPECT_TRUE(PumpUntil([&] { return log.deleted.load(); })) << "the window agreed but was not deleted";
        EXPECT_EQ(fApp->CountWindows(), 0);
    } else {
        // Nothing signals that a window stayed open, so events are run for a while to give a wrong
        // close the chance to happen.
        test_process_events(50);
        EXPECT_FALSE(log.deleted) << "Qt closed the window although QuitRequested refused";
        EXPECT_EQ(fApp->CountWindows(), 1);
        // The refused window is still alive and refers to log on this stack, so it has to be quit
        // and waited for before returning.
        window->Lock();
        window->Quit();
        EXPECT_TRUE(PumpUntil([&] { return log.deleted.load(); }));
    }
    // Also shows that the Quit call in the refusing case did not ask a second time.
    EXPECT_EQ(log.asked.load(), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseControl,
                         ::testing::Values(CloseCase{"Agrees", true}, CloseCase{"Refuses", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A GL view as the key view: records the bytes of each KeyDown and the
// untargeted messages it gets.
class KeyGLView : public BGLView {
public:
    KeyGLView(BRect frame) : BGLView(frame, "keys", B_FOLLOW_ALL, 0, BGL_RGB | BGL_DOUBLE | BGL_DEPTH) {}
    // Runs in the window's thread while the test polls Keys(), so the list is guarded by the
    // mutex. The length is passed on explicitly, which keeps a several-byte character together as
    // one entry.
    void KeyDown(const char* bytes, int32_t numBytes) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        keys.emplace_back(bytes, size_t(numBytes));
        // Stored while the mutex is held. A test that has seen a key through Keys() therefore
        // finds the thread set as well.
        keyThread = find_thread(nullptr);
    }
    // Returns a copy, so the caller can compare it after the lock is released.
    std::vector<std::string> Keys()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return keys;
    }
    std::mutex mutex;
    std::vector<std::string> keys;
    std::atomic<thread_id> keyThread{0};
};

struct KeyCase {
    const char* name;
    const char* press;
    // What the view must get in a single KeyDown call.
    std::string bytes;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class Keys : public WindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, ReachTheKeyViewWithTheirBytes)
{
    test_support::watchdog dog("a key press never reached KeyDown");
    WindowLog log;
    auto* window = new LogWindow(log);
    auto* view = new KeyGLView(BRect(0, 20, 400, 300));
    window->AddChild(view);
    window->AddChild(new BMenuBar(BRect(0, 0, 400, 20), "menu bar"));
    window->Show();
    // No click first: the GL widget has the focus as soon as the window shows.
    ASSERT_TRUE(PumpUntil([&] { return test_view_has_focus(window, view); }));

    test_press_key(window, GetParam().press);
    ASSERT_TRUE(PumpUntil([&] { return !view->Keys().empty(); }));
    // Compares the whole list, so a repeated key, or a character split over two calls, fails too.
    EXPECT_EQ(view->Keys(), std::vector<std::string>{GetParam().bytes});
    EXPECT_EQ(view->keyThread.load(), window->Thread());
    window->Lock();
    window->Quit();
    EXPECT_TRUE(PumpUntil([&] { return log.deleted.load(); }));
}

// "EAcute" is one character of two bytes, C3 A9, and must arrive as one entry of length 2. The
// Escape, Return and Tab cases expect the single byte of the matching B_ constant.
INSTANTIATE_TEST_SUITE_P(Bytes, Keys,
                         ::testing::Values(KeyCase{"Plus", "+", "+"}, KeyCase{"EAcute", "\xC3\xA9", "\xC3\xA9"},
                                           KeyCase{"Escape", "\x1b", std::string(1, char(B_ESCAPE))},
                                           KeyCase{"Return", "\n", std::string(1, char(B_ENTER))},
                                           KeyCase{"Tab", "\t", std::string(1, char(B_TAB))}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ctrl with another key types a control character; only the Escape key is
// Escape. Each dropped key is followed by a plain 'k', which must be the only
// key the view gets.
struct ControlCase {
    const char* name;
    char key;
    // The control character the press carries as text, separate from the key itself.
    const char* text;
    uint32_t modifiers;
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

class ControlKeys : public WindowTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlKeys, AreNoKeysForTheView)
{
    test_support::watchdog dog("a key press never reached KeyDown");
    WindowLog log;
    auto* window = new LogWindow(log);
    auto* view = new KeyGLView(BRect(0, 20, 400, 300));
    window->AddChild(view);
    window->Show();
    ASSERT_TRUE(PumpUntil([&] { return test_view_has_focus(window, view); }));

    test_press_key_with_text(window, GetParam().key, GetParam().text, GetParam().modifiers);
    // Sent right after the dropped key to give the wait something to end on. If the first press
    // got through, the list would hold two entries instead of just "k".
    test_press_key(window, "k");
    ASSERT_TRUE(PumpUntil([&] { return !view->Keys().empty(); }));
    // The condition is never true, so this runs events for the full timeout and lets a late key
    // show up before the list is compared.
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(view->Keys(), std::vector<std::string>{"k"});
    window->Lock();
    window->Quit();
    EXPECT_TRUE(PumpUntil([&] { return log.deleted.load(); }));
}

// The first three cases carry the same byte, 0x1b, as the real Escape key in the Keys cases. Code
// that looked only at the text could not tell them apart.
INSTANTIATE_TEST_SUITE_P(Typed, ControlKeys,
                         ::testing::Values(ControlCase{"Ctrl3", '3', "\x1b", B_CONTROL_KEY},
                                           ControlCase{"CtrlBracket", '[', "\x1b", B_CONTROL_KEY},
                                           ControlCase{"CtrlBrace", '{', "\x1b", B_CONTROL_KEY | B_SHIFT_KEY},
                                           ControlCase{"CtrlA", 'a', "\x01", B_CONTROL_KEY},
                                           ControlCase{"CtrlBackslash", '\\', "\x1c", B_CONTROL_KEY}),
                         [](const auto& info) { return std::string(info.param.name); });

// Base handling of BView: messages go up to the parent view, then to the
// window; keys go up to the parent view only.
class SpyView : public BView {
public:
    SpyView(BRect frame) : BView(frame, "spy", B_FOLLOW_ALL, 0) {}
    // Does not call the base class, so a message that reaches this view stops here and goes no
    // further up.
    void MessageReceived(BMessage* message) override { lastWhat = message->what; }
    void KeyDown(const char* bytes, int32_t numBytes) override { lastKey.assign(bytes, size_t(numBytes)); }
    uint32_t lastWhat = 0;
    std::string lastKey;
};

// Calls the handlers directly from the test's thread. The window is never shown, so its
// constructor lock is still held and the results can be read right after each call.
TEST_F(WindowTest, BaseViewHandlingPassesUpToParentThenWindow)
{
    WindowLog log;
    auto* window = new LogWindow(log);
    auto* parent = new SpyView(BRect(0, 0, 200, 200));
    auto* child = new BView(BRect(0, 0, 10, 10), "plain child", B_FOLLOW_NONE, 0);
    // Sits directly in the window with no parent view, and is added after the spy view, so it is
    // not the key view.
    auto* topPlain = new BView(BRect(0, 0, 10, 10), "plain top", B_FOLLOW_NONE, 0);
    parent->AddChild(child);
    window->AddChild(parent);
    window->AddChild(topPlain);

    BMessage message('UPUP');
    // The plain child has no handling of its own; the base class must pass the message to its
    // parent, the spy view.
    child->MessageReceived(&message);
    EXPECT_EQ(parent->lastWhat, uint32_t('UPUP'));
    child->KeyDown("k", 1);
    EXPECT_EQ(parent->lastKey, "k");

    BMessage toWindow('WIND');
    topPlain->MessageReceived(&toWindow);
    EXPECT_EQ(log.lastWhat.load(), uint32_t('WIND')) << "a top view's base handling skipped the window";
    topPlain->KeyDown("x", 1);  // no parent view: dropped, and no loop back to the key view
    // Still "k". Had the dropped key been sent round to the key view, which is the spy view here,
    // this would be "x".
    EXPECT_EQ(parent->lastKey, "k");

    window->Quit();
    EXPECT_TRUE(PumpUntil([&] { return log.deleted.load(); }));
}

TEST_F(WindowTest, UntargetedMessagesGoToTheKeyView)
{
    test_support::watchdog dog("an untargeted window message never arrived");
    WindowLog log;
    auto* window = new LogWindow(log);
    window->AddChild(new BMenuBar(BRect(0, 0, 400, 20), "menu bar"));  // never the key view
    auto* key = new SpyView(BRect(0, 20, 400, 300));
    window->AddChild(key);
    window->Show();
    EXPECT_EQ(window->KeyView(), key);
    window->PostMessage('KEYV');
    ASSERT_TRUE(PumpUntil([&] {
        // lastWhat is a plain field written in the window's thread, so it is read under the
        // window's lock. The lock is released on each poll, or the window could not handle the
        // message being waited for.
        window->Lock();
        const bool got = key->lastWhat == uint32_t('KEYV');
        window->Unlock();
        return got;
    }));
    // The key view took the message and did not pass it on, so the window's own handler must not
    // have seen it.
    EXPECT_EQ(log.received.load(), 0);
    window->Lock();
    window->Quit();
    EXPECT_TRUE(PumpUntil([&] { return log.deleted.load(); }));
}

struct LayoutCase {
    const char* name;
    // The edges the view follows, as B_FOLLOW_ flags.
    uint32_t mode;
    BRect before;
    BRect after;  // once the window grew from 400x300 to 600x500
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class Layout : public WindowTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, ViewsFollowTheWindowByTheirResizingMode)
{
    test_support::watchdog dog("the window never took its new size");
    const LayoutCase& c = GetParam();
    WindowLog log;
    // A rectangle's size is the difference of its edges: 450 - 50 = 400 wide and 350 - 50 = 300
    // high, in screen position 50, 50. Bounds starts at 0, 0 instead.
    auto* window = new LogWindow(log, true, BRect(50, 50, 450, 350));
    auto* view = new BView(c.before, "laid out", c.mode, 0);
    window->AddChild(view);
    window->Show();
    EXPECT_EQ(window->Bounds(), BRect(0, 0, 400, 300));
    test_resize_window(window, 600, 500);
    // The new size does not have to be in place when the resize call returns, so the frame is read
    // only after Bounds shows it.
    ASSERT_TRUE(PumpUntil([&] { return window->Bounds() == BRect(0, 0, 600, 500); }));
    const BRect f = view->Frame();
    EXPECT_EQ(f, c.after) << f.left << "," << f.top << "," << f.right << "," << f.bottom;
    window->Lock();
    window->Quit();
    EXPECT_TRUE(PumpUntil([&] { return log.deleted.load(); }));
}

// The window grows by 200 each way, and each followed edge moves with it. FollowAll keeps left and
// top while right goes from 400 to 600 and bottom from 300 to 500. A view reaching 10 past the
// right edge and 20 past the bottom keeps that overhang: 410 becomes 610 and 320 becomes 520.
// RightBottom moves all four edges by 200, so 350 becomes 550 and the size stays 40 by 40.
INSTANTIATE_TEST_SUITE_P(
    Modes, Layout,
    ::testing::Values(LayoutCase{"FollowAll", B_FOLLOW_ALL, BRect(0, 20, 400, 300), BRect(0, 20, 600, 500)},
                      LayoutCase{"FollowAllPastTheEdge", B_FOLLOW_ALL, BRect(0, 20, 410, 320), BRect(0, 20, 610, 520)},
                      LayoutCase{"LeftRightTop", B_FOLLOW_LEFT_RIGHT_TOP, BRect(0, 0, 410, 20), BRect(0, 0, 610, 20)},
                      LayoutCase{"None", B_FOLLOW_NONE, BRect(10, 10, 50, 50), BRect(10, 10, 50, 50)},
                      LayoutCase{"RightBottom", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, BRect(350, 250, 390, 290),
                                 BRect(550, 450, 590, 490)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

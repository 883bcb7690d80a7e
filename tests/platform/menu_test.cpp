// Menus: where a chosen item's message goes, radio marks in the model and
// in Qt, and shortcuts.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/app_fixture.h"
#include "tests/support/watchdog.h"
#include "platform/Menu.h"
#include "platform/Message.h"
#include "platform/View.h"
#include "platform/Window.h"

namespace {

// Drives menus through a real window and records which handler each chosen item's message reaches.
// Recording views and a recording window write into Delivery counters from the window's thread,
// while the test thread pumps events until a counter changes and then reads the rest. The shared
// fixture builds one window with a plain menu and a radio menu, and the tests choose items, press
// keys or post messages against it. Other tests build their own window, or check mnemonic and
// shortcut letters with no window at all. A window refers to counters owned by the test, so each
// test waits for its deletion before those go away.
constexpr uint32_t kCommand = 'CMND';
constexpr uint32_t kMarkSecond = 'MK2 ';

// What reached a handler: message, "source" field and thread.
struct Delivery {
    // Tests poll this one, because Record raises it last; once it is above zero the source and
    // thread are already stored.
    std::atomic<int> count{0};
    std::atomic<void*> source{nullptr};
    std::atomic<thread_id> thread{0};
    std::atomic<int> keys{0};

    // Runs in whichever thread handles the message. The order matters: count goes up only after
    // source and thread are written, so a test that sees count > 0 never reads stale values.
    void Record(BMessage* message)
    {
        // Stays null when the message has no "source" field, so the comparison with the chosen
        // item then fails instead of reading garbage.
        void* src = nullptr;
        message->FindPointer("source", &src);
        source = src;
        thread = find_thread(nullptr);
        ++count;
    }
};

class RecordingView : public BView {
public:
    RecordingView(BRect frame, const char* name, Delivery& d) : BView(frame, name, B_FOLLOW_ALL, 0), fDelivery(d) {}
    void MessageReceived(BMessage* message) override
    {
        // A command is recorded and not passed on. Handing it to the base class as well would send
        // it up to the window and count it twice.
        if (message->what == kCommand)
            fDelivery.Record(message);
        else if (message->what == kMarkSecond && markOnRequest)
            markOnRequest->SetMarked(true);  // from the window's thread
        else
            BView::MessageReceived(message);
    }
    // Counts the presses and keeps them here; the bytes do not matter to these tests.
    void KeyDown(const char*, int32_t) override { ++fDelivery.keys; }
    // Null in views that are not meant to mark anything; a mark request then falls through to the
    // base class.
    BMenuItem* markOnRequest = nullptr;

private:
    Delivery& fDelivery;
};

class RecordingWindow : public BWindow {
public:
    RecordingWindow(Delivery& d, std::atomic<bool>& deleted)
        : BWindow(BRect(100, 100, 500, 400), "menus", B_TITLED_WINDOW, 0), fDelivery(d), fDeleted(deleted)
    {
    }
    // The flag belongs to the test and not to the window, so it can still be read after the window
    // is gone.
    ~RecordingWindow() override { fDeleted = true; }
    void MessageReceived(BMessage* message) override
    {
        if (message->what == kCommand)
            fDelivery.Record(message);
        else
            BWindow::MessageReceived(message);
    }

private:
    Delivery& fDelivery;
    std::atomic<bool>& fDeleted;
};

class MenuTest : public AppFixture {
protected:
    // A window with a key view, a second view and a menu bar holding
    // "File" (plain items) and a radio menu "Mode".
    void SetUp() override
    {
        AppFixture::SetUp();
        fWindow = new RecordingWindow(fWindowGot, fDeleted);
        fKeyView = new RecordingView(BRect(0, 20, 200, 300), "key view", fKeyViewGot);
        fOther = new RecordingView(BRect(200, 20, 400, 300), "other view", fOtherGot);
        // Added before the other view on purpose: the first view added becomes the key view, which
        // is where messages without a target go.
        fWindow->AddChild(fKeyView);
        fWindow->AddChild(fOther);

        auto* bar = new BMenuBar(BRect(0, 0, 400, 20), "menu bar");
        auto* file = new BMenu("File");
        // No modifier is given, so the Alt key is implied. This item is later targeted at the view
        // that is not the key view, so a lost target shows up as a delivery to the wrong place.
        file->AddItem(fToOther = new BMenuItem("To other", new BMessage(kCommand), 'O'));
        file->AddItem(fUntargeted = new BMenuItem("Untargeted", new BMessage(kCommand), 'X', B_COMMAND_KEY));
        file->AddItem(fToWindow = new BMenuItem("To window", new BMessage(kCommand), 'W', B_CONTROL_KEY));
        bar->AddItem(file);
        fToOther->SetTarget(fOther);
        fToWindow->SetTarget(fWindow);

        fMode = new BMenu("Mode");
        fMode->SetRadioMode(true);
        for (const char* label : {"One", "Two", "Three"}) fMode->AddItem(new BMenuItem(label, new BMessage(kCommand)));
        // Gives the radio group a known start of one marked item, {true, false, false}, before the
        // window is shown.
        fMode->ItemAt(0)->SetMarked(true);
        // Called once the three items are in the menu. It keeps mode choices away from the key
        // view's counters.
        fMode->SetTargetForItems(fOther);
        bar->AddItem(fMode);
        fWindow->AddChild(bar);
        // Set before the window is shown and before any mark request can be posted, so the
        // window's thread finds the pointer already in place.
        fKeyView->markOnRequest = fMode->ItemAt(1);
        fWindow->Show();
        // Simulated key presses need an active window, so no test body starts until this holds.
        ASSERT_TRUE(PumpUntil([&] { return test_window_is_active(fWindow); }))
            << "the shown window never became active";
    }
    void TearDown() override
    {
        // A shown window no longer holds the lock its constructor took, so the lock has to be
        // taken again before Quit.
        fWindow->Lock();
        fWindow->Quit();
        // The window and its views write into members of this fixture. Waiting for the
        // destructor's flag keeps those members alive until nothing uses them, and it also comes
        // before the application is taken down.
        EXPECT_TRUE(PumpUntil([&] { return fDeleted.load(); }));
        AppFixture::TearDown();
    }

    // The marks as the menu items themselves report them, in item order.
    std::vector<bool> ModelMarks() const
    {
        std::vector<bool> marks;
        for (int32_t i = 0; i < fMode->CountItems(); ++i) marks.push_back(fMode->ItemAt(i)->IsMarked());
        return marks;
    }
    // The same list read from the Qt side. Comparing both with one expected value catches a model
    // and a display that drifted apart.
    std::vector<bool> UiMarks() const
    {
        std::vector<bool> marks;
        for (int32_t i = 0; i < fMode->CountItems(); ++i) marks.push_back(test_is_marked_in_ui(fMode->ItemAt(i)));
        return marks;
    }

    // One record per possible handler, so a test can tell where a message went and also that it
    // went nowhere else.
    Delivery fWindowGot, fKeyViewGot, fOtherGot;
    std::atomic<bool> fDeleted{false};
    RecordingWindow* fWindow = nullptr;
    RecordingView* fKeyView = nullptr;
    RecordingView* fOther = nullptr;
    BMenuItem* fToOther = nullptr;
    BMenuItem* fUntargeted = nullptr;
    BMenuItem* fToWindow = nullptr;
    BMenu* fMode = nullptr;
};

enum class Route { ToOther, Untargeted, ToWindow };

class ItemDelivery : public MenuTest, public ::testing::WithParamInterface<Route> {};

// Chooses one item and checks the receiver, the "source" field and the thread. The three routes
// differ only in the item and in the record expected to change.
TEST_P(ItemDelivery, ChosenItemReachesItsTargetInTheWindowThread)
{
    test_support::watchdog dog("a chosen item's message never arrived");
    BMenuItem* item = nullptr;
    Delivery* expected = nullptr;
    switch (GetParam()) {
    case Route::ToOther:
        item = fToOther;
        expected = &fOtherGot;
        break;
    case Route::Untargeted:
        item = fUntargeted;
        expected = &fKeyViewGot;
        break;
    case Route::ToWindow:
        item = fToWindow;
        expected = &fWindowGot;
        break;
    }
    test_choose_item(item);
    ASSERT_TRUE(PumpUntil([&] { return expected->count > 0; }));
    EXPECT_EQ(expected->source.load(), item) << "\"source\" is not the chosen item";
    // The handler has to run in the window's own thread, although the choice was made from the
    // test's thread.
    EXPECT_EQ(expected->thread.load(), fWindow->Thread());
    // Leaves time for a wrong second delivery to arrive before the total is taken.
    test_process_events(20);
    // Summing all three records catches both a repeat to the right handler and a copy to another
    // one.
    EXPECT_EQ(fWindowGot.count + fKeyViewGot.count + fOtherGot.count, 1) << "the message reached more than one handler";
}

INSTANTIATE_TEST_SUITE_P(Routes, ItemDelivery, ::testing::Values(Route::ToOther, Route::Untargeted, Route::ToWindow),
                         [](const auto& info) {
                             switch (info.param) {
                             case Route::ToOther: return "TargetedAtAView";
                             case Route::Untargeted: return "UntargetedToKeyView";
                             // Stands for ToWindow and also gives the lambda a return value on
                             // every path.
                             default: return "TargetedAtTheWindow";
                             }
                         });

TEST_F(MenuTest, RadioModeKeepsOneMarkInModelAndUi)
{
    test_support::watchdog dog("radio marks never settled");
    const std::vector<bool> first = {true, false, false}, third = {false, false, true}, second = {false, true, false};
    EXPECT_EQ(ModelMarks(), first);
    EXPECT_EQ(UiMarks(), first);

    // Moves the mark from index 0 to index 2, so {true, false, false} must become {false, false,
    // true}: the old mark has to go as well as the new one appear.
    test_choose_item(fMode->ItemAt(2));
    EXPECT_EQ(ModelMarks(), third);
    EXPECT_EQ(UiMarks(), third);

    // Choosing the marked item again keeps it marked (Qt alone would uncheck it).
    test_choose_item(fMode->ItemAt(2));
    EXPECT_EQ(ModelMarks(), third);
    EXPECT_EQ(UiMarks(), third);

    // SetMarked from the window's thread; Qt follows.
    fWindow->PostMessage(kMarkSecond);
    // The post has no target, so it reaches the key view, which marks index 1 from the window's
    // thread. Neither side has changed yet when the post returns, hence the wait for both lists to
    // read {false, true, false}.
    ASSERT_TRUE(PumpUntil([&] { return ModelMarks() == second && UiMarks() == second; }))
        << "Qt's checked state did not follow SetMarked from the window's thread";
}

TEST_F(MenuTest, RadioMenusShowRadioItemsOthersChecks)
{
    for (int32_t i = 0; i < fMode->CountItems(); ++i)
        EXPECT_TRUE(test_item_is_radio_in_ui(fMode->ItemAt(i))) << fMode->ItemAt(i)->Label();
    // An item of the plain "File" menu is the counterexample; without it, showing everything as
    // radio would pass.
    EXPECT_FALSE(test_item_is_radio_in_ui(fToOther));
}

TEST_F(MenuTest, TitlesTakeMnemonicsThatAltKeysOpenAndF10OpensTheFirstMenu)
{
    test_support::watchdog dog("a menu never opened");
    // "File" holds an Alt+X and an implied Alt+O shortcut; neither letter is taken.
    EXPECT_EQ(test_item_text_in_ui(fMode->Superitem()), "&Mode");
    // B_COMMAND_KEY is the Alt key here, so this presses Alt+M.
    test_press_key(fWindow, "m", B_COMMAND_KEY);
    ASSERT_TRUE(PumpUntil([&] { return test_open_menu_title() == "&Mode"; })) << "Alt+M opened nothing";
    // Closes the menu so that the next title can only come from the F10 press.
    test_close_menus();
    test_press_function_key(fWindow, 10);
    ASSERT_TRUE(PumpUntil([&] { return test_open_menu_title() == "&File"; })) << "F10 opened nothing";
    test_close_menus();
    // Alt+X still chooses its item.
    test_press_key(fWindow, "x", B_COMMAND_KEY);
    ASSERT_TRUE(PumpUntil([&] { return fKeyViewGot.count > 0; }));
    EXPECT_EQ(fKeyViewGot.source.load(), fUntargeted);
}

TEST_F(AppFixture, AMenuBarShowsEveryTitleWhileTheWindowHasRoom)
{
    // As in the viewer: a bar that follows the window's sides but is made
    // narrower than the window (200 of 400), so a fixed margin stays beside it.
    Delivery d;
    // Both this flag and the record live on the stack while the window refers to them, so the
    // function must not return before the deletion wait at its end.
    std::atomic<bool> deleted{false};
    auto* window = new RecordingWindow(d, deleted);
    auto* bar = new BMenuBar(BRect(0, 0, 200, 20), "menu bar");
    for (const char* title : {"File", "Edit", "View", "Rotation", "Model", "Settings", "Help"})
        bar->AddItem(new BMenu(title));
    window->AddChild(bar);
    window->Show();
    // Room for every title, but not beside the margin.
    const int wide = test_menu_bar_width_needed(window) + 20;
    // Above 220 means the titles need more than 200, the width the bar was made with. Only a bar
    // that grew can then show them all.
    ASSERT_GT(wide, 220);
    test_resize_window(window, wide, 300);
    ASSERT_TRUE(PumpUntil([&] { return window->Bounds().Width() == wide; }));
    EXPECT_TRUE(PumpUntil([&] { return !test_menu_bar_folds(window); }, 2000))
        << "the titles folded while the window had room for them";
    // 120 is below the more than 200 the titles were just shown to need, so folding is now the
    // right answer. It also proves that the fold check can report true.
    test_resize_window(window, 120, 300);
    EXPECT_TRUE(PumpUntil([&] { return test_menu_bar_folds(window); }, 2000))
        << "a window too narrow for the titles shows no overflow button";
    window->Lock();
    window->Quit();
    EXPECT_TRUE(PumpUntil([&] { return deleted.load(); }));
}

struct MnemonicCase {
    const char* name;
    std::vector<std::string> titles;
    // Letters already in use as Alt shortcuts, which no title may take.
    std::string taken;
    // For each title, the index of its mnemonic letter, or -1 when every letter is in use.
    std::vector<int32_t> chosen;
};

// GoogleTest finds this by argument type and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const MnemonicCase& c, std::ostream* os) { *os << c.name; }

class Mnemonics : public ::testing::TestWithParam<MnemonicCase> {};

TEST_P(Mnemonics, FirstFreeLetterOfEachTitle)
{
    EXPECT_EQ(gl_sp_kit::choose_mnemonics(GetParam().titles, GetParam().taken), GetParam().chosen);
}

// Titles are served in order and each takes its first letter not yet in use. "File" takes F, so
// "Format" moves to o at index 1 and "Find" to i at index 1. "Ab" and "Ba" use up A and B, which
// leaves "A-B" with -1. In "3D & more" the digit, spaces and sign do not count and D is taken, so
// m at index 5 wins.
INSTANTIATE_TEST_SUITE_P(
    Titles, Mnemonics,
    ::testing::Values(MnemonicCase{"Viewer", {"File", "Rotation", "Model", "View", "Help"}, "XYZ", {0, 0, 0, 0, 0}},
                      MnemonicCase{"SameFirstLetter", {"File", "Format", "Find"}, "", {0, 1, 1}},
                      MnemonicCase{"TakenByAltShortcuts", {"Xray", "Yaw"}, "XY", {1, 1}},
                      MnemonicCase{"NoLetterLeft", {"Ab", "Ba", "A-B"}, "", {0, 0, -1}},
                      MnemonicCase{"SkipsDigitsAndSigns", {"3D & more"}, "D", {5}}),
    [](const auto& info) { return std::string(info.param.name); });

using AltShortcutLetters = AppFixture;  // menus are built on the GUI thread

// The result lists upper-case letters in menu order, with the submenu's at its place: x, the
// implied q, b with Ctrl and Alt, then z. The Ctrl-only c is left out because it does not use Alt
// alone or with another key, and + because it is not a letter.
TEST_F(AltShortcutLetters, AreTheAltItemsOfTheMenuAndItsSubmenus)
{
    BMenu menu("Top");
    menu.AddItem(new BMenuItem("Alt", nullptr, 'x', B_COMMAND_KEY));
    menu.AddItem(new BMenuItem("Implied", nullptr, 'q'));
    menu.AddItem(new BMenuItem("Ctrl", nullptr, 'c', B_CONTROL_KEY));
    menu.AddItem(new BMenuItem("Both", nullptr, 'b', B_CONTROL_KEY | B_COMMAND_KEY));
    menu.AddItem(new BMenuItem("Sign", nullptr, '+', B_COMMAND_KEY));
    auto* sub = new BMenu("Sub");
    sub->AddItem(new BMenuItem("Deep", nullptr, 'z', B_COMMAND_KEY));
    menu.AddItem(sub);
    EXPECT_EQ(gl_sp_kit::alt_shortcut_letters(&menu), "XQBZ");
}

struct ShortcutCase {
    const char* name;
    char key;
    // Zero means no modifier was named, which counts as Alt.
    uint32_t modifiers;
    const char* shown;
};

void PrintTo(const ShortcutCase& c, std::ostream* os) { *os << c.name; }

class Shortcuts : public AppFixture, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(Shortcuts, ShownAsQtShowsThem)
{
    const ShortcutCase& c = GetParam();
    std::atomic<bool> deleted{false};
    Delivery d;
    auto* window = new RecordingWindow(d, deleted);
    auto* bar = new BMenuBar(BRect(0, 0, 400, 20), "menu bar");
    auto* menu = new BMenu("Menu");
    auto* item = new BMenuItem("Item", new BMessage(kCommand), c.key, c.modifiers);
    menu->AddItem(item);
    bar->AddItem(menu);
    window->AddChild(bar);
    // The text can be read without showing the window, so no Show call or wait is needed.
    EXPECT_EQ(test_item_shortcut_text(item), c.shown);
    // Never shown, so the constructor's lock is still held and Quit needs no Lock before it.
    window->Quit();
    EXPECT_TRUE(PumpUntil([&] { return deleted.load(); }));
}

INSTANTIATE_TEST_SUITE_P(Keys, Shortcuts,
                         ::testing::Values(ShortcutCase{"Command", 'X', B_COMMAND_KEY, "Alt+X"},
                                           ShortcutCase{"Control", 'X', B_CONTROL_KEY, "Ctrl+X"},
                                           ShortcutCase{"ImpliedCommandLowerCase", 'q', 0, "Alt+Q"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, ShortcutKeysChooseTheItemNotKeyDown)
{
    test_support::watchdog dog("a shortcut key press was never handled");
    test_press_key(fWindow, "x", B_COMMAND_KEY);  // Alt+X: "Untargeted"
    ASSERT_TRUE(PumpUntil([&] { return fKeyViewGot.count > 0; }));
    EXPECT_EQ(fKeyViewGot.source.load(), fUntargeted);

    // Goes to the window because the item is targeted at it; the key view's count must stay at 1,
    // which the last check confirms.
    test_press_key(fWindow, "w", B_CONTROL_KEY);  // Ctrl+W: "To window"
    ASSERT_TRUE(PumpUntil([&] { return fWindowGot.count > 0; }));
    EXPECT_EQ(fWindowGot.source.load(), fToWindow);

    // The plain letter is a key for the view.
    test_press_key(fWindow, "x");
    ASSERT_TRUE(PumpUntil([&] { return fKeyViewGot.keys > 0; }));
    // Exactly one key, the plain x. Had Alt+X also been passed on as a key, this would be 2.
    EXPECT_EQ(fKeyViewGot.keys.load(), 1) << "a shortcut also reached KeyDown";
    // Still 1 from Alt+X, so the plain letter did not choose the item again.
    EXPECT_EQ(fKeyViewGot.count.load(), 1);
}

}  // namespace

// BApplication: messages held while one is being dispatched (the About box),
// and the quit handling that asks every window.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/app_fixture.h"
#include "tests/support/watchdog.h"
#include "platform/Alert.h"
#include "platform/GuiThread.h"
#include "platform/Message.h"
#include "platform/Window.h"

namespace {

// The tests queue messages and calls for an application object, then enter Run on the test's own
// thread, so the posted work is dispatched inside that call. Where a test must act while Run is
// busy, a helper std::thread does it, and is joined after Run returns and before the final results
// are compared. Small application and window subclasses record what reached them in a Journal, in
// atomic counters or through a semaphore. Every test ends its loop with a B_QUIT_REQUESTED that
// nothing refuses; without one, Run would not return.
constexpr uint32_t kMark = 'MARK';

// Writes down, in order, what the application did.
class Journal {
public:
    // Locked because the dispatching thread adds entries while a test's helper thread may be
    // counting them.
    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fEntries.push_back(entry);
    }
    // Returns a copy made under the lock, so the caller can compare it without holding the mutex.
    std::vector<std::string> Entries() const
    {
        std::lock_guard<std::mutex> lock(fMutex);
        return fEntries;
    }
    // Matches whole entries: "about 2 start" does not count "about 2 end", and an entry never
    // written gives 0.
    size_t Count(const std::string& entry) const
    {
        std::lock_guard<std::mutex> lock(fMutex);
        return size_t(std::count(fEntries.begin(), fEntries.end(), entry));
    }

private:
    mutable std::mutex fMutex;
    std::vector<std::string> fEntries;
};

using ApplicationTest = AppFixture;

class AboutApp : public BApplication {
public:
    explicit AboutApp(Journal& journal) : BApplication("application/x-vnd.gl_sp-about"), fJournal(journal) {}
    void AboutRequested() override
    {
        // Incremented before use, so the first box reads "About 1", the text the helper thread
        // waits for.
        const std::string n = std::to_string(++fCount);
        fJournal.Add("about " + n + " start");
        (new BAlert("", ("About " + n).c_str(), "OK"))->Go();
        // Written only after Go has returned. If the second request were dispatched from inside
        // Go, "about 2 start" would land ahead of "about 1 end" and the final comparison would
        // fail.
        fJournal.Add("about " + n + " end");
    }
    bool QuitRequested() override
    {
        fJournal.Add("quit");
        return true;
    }

private:
    Journal& fJournal;
    int fCount = 0;
};

TEST_F(ApplicationTest, AboutBoxHoldsTheApplicationsNextMessages)
{
    test_support::watchdog dog("the About boxes or the quit request never ended the loop");
    Journal journal;
    delete fApp;  // this test needs its own application class
    fApp = new AboutApp(journal);

    // All three are queued before Run starts, so while the first box is up there are already
    // messages that a faulty loop could deliver too early.
    fApp->PostMessage(B_ABOUT_REQUESTED);
    fApp->PostMessage(B_ABOUT_REQUESTED);
    fApp->PostMessage(B_QUIT_REQUESTED);

    std::atomic<bool> runReturned{false};
    // Plays the person at the screen, since the test's own thread is inside Run. It waits for the
    // expected text and not just for any alert, so round 2 cannot act on box 1 while that is still
    // closing.
    std::thread user([&] {
        for (int box = 1; box <= 2; ++box) {
            while (!test_alert_showing() || test_alert_text() != "About " + std::to_string(box)) snooze(2000);
            // Give a wrongly delivered next message time to show itself.
            snooze(100000);
            // In round 1 this looks for "about 2 start". In round 2 it looks for "about 3 start",
            // which no posted message can cause, so there the quit check below does the real work.
            EXPECT_EQ(journal.Count("about " + std::to_string(box + 1) + " start"), 0u)
                << "an application message was dispatched while About box " << box << " was showing";
            EXPECT_EQ(journal.Count("quit"), 0u) << "the quit request did not wait";
            EXPECT_FALSE(runReturned);
            // Closing the box lets Go return and the loop reach the next message, so the checks
            // for this round must come before it.
            EXPECT_TRUE(test_dismiss_alert(0));
        }
    });
    fApp->Run();
    runReturned = true;
    user.join();
    const std::vector<std::string> expected = {"about 1 start", "about 1 end", "about 2 start", "about 2 end", "quit"};
    EXPECT_EQ(journal.Entries(), expected);
}

// An application that writes down each kMark it dispatches.
class MarkApp : public BApplication {
public:
    explicit MarkApp(Journal& journal) : BApplication("application/x-vnd.gl_sp-marks"), fJournal(journal) {}
    void MessageReceived(BMessage* message) override
    {
        if (message->what == kMark)
            fJournal.Add("message");
        else
            BApplication::MessageReceived(message);
    }

private:
    Journal& fJournal;
};

// The application's messages and the other calls for the GUI thread share
// one queue: from one thread, they run in the order they were posted.
TEST_F(ApplicationTest, MessagesAndGuiCallsRunInPostingOrder)
{
    test_support::watchdog dog("the posted messages and calls never ended the loop");
    Journal journal;
    delete fApp;  // this test needs its own application class
    fApp = new MarkApp(journal);

    // Both letters occur in runs of one, two and three. Separate queues for messages and calls
    // would regroup these 16 steps, and the journal would no longer match.
    const std::string pattern = "MCCMMMCMCCCMMCMC";
    std::vector<std::string> expected;
    // One thread does all the posting, as the order is promised per posting thread. Only this
    // thread writes `expected`, and the test reads it after the join, so it needs no lock.
    std::thread poster([&] {
        for (char c : pattern) {
            if (c == 'M') {
                fApp->PostMessage(kMark);
                expected.push_back("message");
            } else {
                gl_sp_kit::gui_post([&journal] { journal.Add("call"); });
                expected.push_back("call");
            }
        }
        // Sits right before the quit request, to show that a call queued just ahead of it still
        // runs before Run returns.
        gl_sp_kit::gui_post([&journal] { journal.Add("last call"); });
        expected.push_back("last call");
        fApp->PostMessage(B_QUIT_REQUESTED);
    });
    fApp->Run();
    poster.join();
    EXPECT_EQ(journal.Entries(), expected);
}

// What the windows of a quit test saw; outlives the windows.
struct Votes {
    // Counts questions, not windows: a window that refuses and is asked again adds two.
    std::atomic<int> asked{0};
    std::atomic<int> askedUnlocked{0};
    std::atomic<int> deleted{0};
};

// A window whose QuitRequested answer the test sets.
class VoteWindow : public BWindow {
public:
    VoteWindow(const char* title, bool agree, Votes& votes)
        : BWindow(BRect(100, 100, 300, 250), title, B_TITLED_WINDOW, 0), agree(agree), fVotes(votes)
    {
    }
    ~VoteWindow() override { ++fVotes.deleted; }
    bool QuitRequested() override
    {
        ++fVotes.asked;
        // IsLocked answers for the calling thread, so this catches a window asked by a thread that
        // does not hold its lock, even if another thread does.
        if (!IsLocked()) ++fVotes.askedUnlocked;
        return agree;
    }
    // Atomic because a helper thread changes the answer while the loop is running.
    std::atomic<bool> agree;

private:
    Votes& fVotes;
};

// An application that confirms it is still running when told to.
class EchoApp : public BApplication {
public:
    EchoApp() : BApplication("application/x-vnd.gl_sp-echo") {}
    void MessageReceived(BMessage* message) override
    {
        if (message->what == kMark)
            release_sem(marks);
        else
            BApplication::MessageReceived(message);
    }
    sem_id marks = create_sem(0, "marks");
};

TEST_F(ApplicationTest, AllWindowsAgreeingEndsRun)
{
    test_support::watchdog dog("the quit request never ended the loop");
    Votes votes;
    // The test keeps no pointers and deletes nothing: the agreed quit has to delete the windows,
    // which the count of 3 checks.
    for (const char* title : {"a", "b", "c"}) (new VoteWindow(title, true, votes))->Show();
    fApp->PostMessage(B_QUIT_REQUESTED);
    fApp->Run();
    EXPECT_EQ(votes.asked.load(), 3);
    EXPECT_EQ(votes.askedUnlocked.load(), 0) << "a window was asked without holding its lock";
    EXPECT_EQ(votes.deleted.load(), 3) << "quit windows are deleted by the time Run returns";
    EXPECT_EQ(fApp->CountWindows(), 0);
}

TEST_F(ApplicationTest, ARefusingWindowKeepsTheLoopGoing)
{
    test_support::watchdog dog("the quit request never ended the loop");
    delete fApp;
    auto* app = new EchoApp;
    fApp = app;
    Votes votes;
    auto* agreeing = new VoteWindow("agreeing", true, votes);
    auto* refusing = new VoteWindow("refusing", false, votes);
    agreeing->Show();
    refusing->Show();

    std::atomic<bool> runReturned{false};
    std::thread user([&] {
        app->PostMessage(B_QUIT_REQUESTED);
        // Queued behind the quit request, so its arrival proves that the loop outlived the
        // refusal. The wait below allows 5,000,000 microseconds, or 5 seconds.
        app->PostMessage(kMark);
        EXPECT_EQ(acquire_sem_etc(app->marks, 1, B_RELATIVE_TIMEOUT, 5'000'000), B_OK)
            << "the loop ended although a window refused to quit";
        EXPECT_FALSE(runReturned);
        EXPECT_EQ(votes.asked.load(), 2);
        EXPECT_EQ(app->CountWindows(), 1) << "only the refusing window stays";
        // Must change before the second request is posted, or the window could refuse again and
        // Run would not return.
        refusing->agree = true;
        app->PostMessage(B_QUIT_REQUESTED);
    });
    app->Run();
    runReturned = true;
    user.join();
    // Two questions in the first round plus one in the second, when only the formerly refusing
    // window is left: 2 + 1 = 3.
    EXPECT_EQ(votes.asked.load(), 3);
    EXPECT_EQ(votes.deleted.load(), 2);
}

}  // namespace

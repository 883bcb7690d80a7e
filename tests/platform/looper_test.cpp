// BLooper: the per-thread recursive lock, PostMessage that never waits,
// dispatch to targets, and quitting.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/support/watchdog.h"
#include "platform/Looper.h"
#include "platform/Message.h"
#include "platform/OS.h"

namespace {

// The tests drive a looper from outside and watch it through semaphores and atomics that its
// message handler sets. Messages are dispatched on the looper's thread with its lock held, so a
// test can stall dispatch either by holding that lock or by sending kBlock. Loopers are made with
// new and never deleted directly: an agreed B_QUIT_REQUESTED or a call to Quit does that, and the
// tests take the lock before calling Quit. After either one the looper pointer must not be used.
constexpr uint32_t kBlock = 'BLOK';
constexpr uint32_t kPing = 'PING';

// Counts pings; a kBlock message holds the looper's thread (and so its lock)
// until `release` is released. Reports its own deletion.
class TestLooper : public BLooper {
public:
    // The flag is optional; when given, it must outlive the looper, whose destructor writes to it.
    TestLooper(std::atomic<bool>* deleted = nullptr) : BLooper("test looper"), fDeleted(deleted) {}
    ~TestLooper() override
    {
        if (fDeleted) *fDeleted = true;
    }

    void MessageReceived(BMessage* message) override
    {
        switch (message->what) {
        case kBlock:
            // Signals before it waits. The other way round, a test waiting on `blocked` before it
            // releases `release` would deadlock with this thread.
            release_sem(blocked);
            acquire_sem(release);
            break;
        case kPing:
            // Both observations are stored before `pings` is released, so a test that has acquired
            // a ping can read them.
            lockedInDispatch = IsLocked();
            dispatchThread = find_thread(nullptr);
            release_sem(pings);
            break;
        default: BLooper::MessageReceived(message);
        }
    }
    bool QuitRequested() override { return agreeToQuit; }

    sem_id blocked = create_sem(0, "blocked");
    sem_id release = create_sem(0, "release");
    sem_id pings = create_sem(0, "pings");
    std::atomic<bool> lockedInDispatch{false};
    std::atomic<thread_id> dispatchThread{0};
    // Atomic because a test changes the answer while the looper's thread may be reading it.
    std::atomic<bool> agreeToQuit{true};

private:
    std::atomic<bool>* fDeleted;
};

TEST(LooperLock, NestsPerThreadAndIsSeenOnlyByTheHolder)
{
    test_support::watchdog dog("a thread waiting for the looper's lock never got it");
    auto* looper = new TestLooper;
    ASSERT_TRUE(looper->Lock());
    ASSERT_TRUE(looper->Lock());
    EXPECT_TRUE(looper->IsLocked());

    // Starts as true, so only the other thread's own answer can turn it false.
    std::atomic<bool> otherSawLocked{true};
    std::atomic<bool> otherGotLock{false};
    std::thread other([&] {
        // Asked while the main thread is expected to hold both levels, so false here shows that
        // IsLocked speaks for the calling thread only.
        otherSawLocked = looper->IsLocked();
        looper->Lock();
        otherGotLock = true;
        looper->Unlock();
    });
    snooze(30000);
    // Brings the nesting from two levels to one. The pause that follows gives the other thread a
    // chance to get in wrongly.
    looper->Unlock();
    EXPECT_TRUE(looper->IsLocked()) << "one Unlock of two Locks released the lock";
    snooze(30000);
    EXPECT_FALSE(otherGotLock) << "another thread got the lock while this one held it";
    looper->Unlock();
    EXPECT_FALSE(looper->IsLocked());
    other.join();
    EXPECT_FALSE(otherSawLocked) << "IsLocked was true in a thread that did not hold the lock";
    EXPECT_TRUE(otherGotLock);
    looper->Lock();
    looper->Quit();  // never ran: deleted at once
}

enum class Holder { ExternalThread, LooperDispatch };

class PostWhileLocked : public ::testing::TestWithParam<Holder> {};

TEST_P(PostWhileLocked, PostMessageNeverWaits)
{
    test_support::watchdog dog("PostMessage waited for the looper's lock");
    auto* looper = new TestLooper;
    looper->Run();

    std::thread holder;
    sem_id holderRelease = create_sem(0, "holder release");
    // Two ways to have the lock held: by a foreign thread, or by the looper's own thread stuck in
    // dispatching kBlock. Both branches wait for a signal that the hold has begun; otherwise pings
    // could be dispatched early and the check for none would fail.
    if (GetParam() == Holder::ExternalThread) {
        sem_id held = create_sem(0, "held");
        holder = std::thread([&] {
            looper->Lock();
            release_sem(held);
            acquire_sem(holderRelease);
            looper->Unlock();
        });
        acquire_sem(held);
    } else {
        looper->PostMessage(kBlock);
        acquire_sem(looper->blocked);
    }

    constexpr int kCount = 100;
    sem_id posted = create_sem(0, "posted");
    std::atomic<int> ok{0};
    std::thread poster([&] {
        // The comparison binds tighter than +=, so each successful post adds 1 and 100 successes
        // give 100.
        for (int i = 0; i < kCount; ++i) ok += looper->PostMessage(kPing) == B_OK;
        release_sem(posted);
    });
    // Posting runs in its own thread so that a blocked PostMessage fails this 5-second wait
    // instead of hanging the test here.
    EXPECT_EQ(acquire_sem_etc(posted, 1, B_RELATIVE_TIMEOUT, 5'000'000), B_OK)
        << "posting blocked while the lock was held";
    EXPECT_EQ(ok.load(), kCount);
    // A timeout of 0 only looks: all 100 pings are posted by now, and none may have been
    // dispatched.
    EXPECT_EQ(acquire_sem_etc(looper->pings, 1, B_RELATIVE_TIMEOUT, 0), B_TIMED_OUT)
        << "a message was dispatched while another thread held the lock";

    if (GetParam() == Holder::ExternalThread)
        release_sem(holderRelease);
    else
        release_sem(looper->release);
    // Asks for all 100 units in one call, so a single lost ping makes it time out.
    EXPECT_EQ(acquire_sem_etc(looper->pings, kCount, B_RELATIVE_TIMEOUT, 5'000'000), B_OK);
    EXPECT_TRUE(looper->lockedInDispatch) << "dispatch ran without the looper's lock";
    EXPECT_EQ(looper->dispatchThread.load(), looper->Thread());
    poster.join();
    // Only the ExternalThread case started this thread, and joining a std::thread that was never
    // started throws.
    if (holder.joinable()) holder.join();
    looper->Lock();
    looper->Quit();
}

INSTANTIATE_TEST_SUITE_P(Holders, PostWhileLocked, ::testing::Values(Holder::ExternalThread, Holder::LooperDispatch),
                         [](const auto& info) {
                             return info.param == Holder::ExternalThread ? "ExternalThread" : "LooperDispatch";
                         });

// A handler that reports what reached it.
class Spy : public BHandler {
public:
    void MessageReceived(BMessage* message) override
    {
        // Stored before the release below, so a test that has acquired `got` reads this message's
        // values.
        what = message->what;
        thread = find_thread(nullptr);
        release_sem(got);
    }
    std::atomic<uint32_t> what{0};
    std::atomic<thread_id> thread{0};
    sem_id got = create_sem(0, "spy");
};

TEST(LooperDispatch, TargetsAndNextHandler)
{
    test_support::watchdog dog("a posted message never arrived");
    auto* looper = new TestLooper;
    // On the stack, so the looper that refers to them must be gone before the test returns; the
    // Quit at the end sees to that.
    Spy target, next;
    looper->AddHandler(&target);
    EXPECT_EQ(target.Looper(), looper);
    looper->Run();

    BMessage toTarget('TARG');
    looper->PostMessage(&toTarget, &target);
    ASSERT_EQ(acquire_sem_etc(target.got, 1, B_RELATIVE_TIMEOUT, 5'000'000), B_OK);
    EXPECT_EQ(target.what.load(), uint32_t('TARG'));
    EXPECT_EQ(target.thread.load(), looper->Thread());

    // An untargeted message the looper does not handle goes to its next handler.
    looper->SetNextHandler(&next);
    // Falls to the default case in TestLooper, whose call to BLooper::MessageReceived passes it on
    // to `next`.
    looper->PostMessage('NEXT');
    ASSERT_EQ(acquire_sem_etc(next.got, 1, B_RELATIVE_TIMEOUT, 5'000'000), B_OK);
    EXPECT_EQ(next.what.load(), uint32_t('NEXT'));
    looper->Lock();
    looper->Quit();
}

TEST(LooperQuit, QuitRequestedDecidesAndAQuitLooperDeletesItself)
{
    test_support::watchdog dog("the quit request never ended the looper");
    std::atomic<bool> deleted{false};
    auto* looper = new TestLooper(&deleted);
    // The id is kept because the looper deletes itself later, and the test must then wait without
    // touching the object.
    const thread_id thread = looper->Run();

    looper->agreeToQuit = false;
    looper->PostMessage(B_QUIT_REQUESTED);
    // Queued behind the refused quit request, so its dispatch shows that the loop went on.
    looper->PostMessage(kPing);
    ASSERT_EQ(acquire_sem_etc(looper->pings, 1, B_RELATIVE_TIMEOUT, 5'000'000), B_OK)
        << "a refused quit request ended the loop";
    EXPECT_FALSE(deleted);

    looper->agreeToQuit = true;
    looper->PostMessage(B_QUIT_REQUESTED);
    // The deletion has to be complete by the time the thread has ended, so the flag is read right
    // after this wait.
    ASSERT_EQ(wait_for_thread(thread, nullptr), B_OK);
    EXPECT_TRUE(deleted) << "the quit looper was not deleted";
}

TEST(LooperQuit, QuitFromAnotherThreadWaitsAndDeletes)
{
    test_support::watchdog dog("Quit from another thread hung");
    std::atomic<bool> deleted{false};
    auto* looper = new TestLooper(&deleted);
    looper->Run();
    looper->Lock();
    looper->Lock();  // Quit gives up every level
    // Called with two levels held. If only one were given up, the looper's thread could not get
    // the lock to finish. Quit returns after the deletion, so the flag is checked with no further
    // wait.
    looper->Quit();
    EXPECT_TRUE(deleted);
}

}  // namespace

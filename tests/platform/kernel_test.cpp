// Semaphores and threads of the kernel layer.

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/watchdog.h"
#include "platform/OS.h"

namespace {

// --- semaphores ---

struct SemCase {
    // Used three times: as the semaphore's name, in failure output and, with its punctuation
    // replaced, as the test's name. It must therefore stay unique among the cases.
    const char* name;
    int32_t initial;
    int32_t take;
    // In microseconds: 0 tries once without waiting, 20000 waits up to 20 ms.
    bigtime_t timeout;
    status_t expected;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const SemCase& c, std::ostream* os) { *os << c.name; }

class SemAcquire : public ::testing::TestWithParam<SemCase> {};

TEST_P(SemAcquire, TimesOutOrTakesAndKeepsTheCount)
{
    const SemCase& c = GetParam();
    test_support::watchdog dog("acquire_sem_etc did not return");
    sem_id sem = create_sem(c.initial, c.name);
    ASSERT_GT(sem, 0);
    EXPECT_EQ(acquire_sem_etc(sem, c.take, B_RELATIVE_TIMEOUT, c.timeout), c.expected);

    // Exactly what is left can still be taken, and not one unit more.
    const int32_t left = c.initial - (c.expected == B_OK ? c.take : 0);
    // Taking 2 of 3 leaves 1. Asking for 2 when there is 1 times out and must also leave 1: a
    // failed acquire may not keep the unit it could have had.
    for (int32_t i = 0; i < left; ++i) EXPECT_EQ(acquire_sem_etc(sem, 1, B_RELATIVE_TIMEOUT, 0), B_OK) << "unit " << i;
    EXPECT_EQ(acquire_sem_etc(sem, 1, B_RELATIVE_TIMEOUT, 0), B_TIMED_OUT);
}

INSTANTIATE_TEST_SUITE_P(Cases, SemAcquire,
                         ::testing::Values(SemCase{"free unit, try once", 1, 1, 0, B_OK},
                                           SemCase{"empty, try once", 0, 1, 0, B_TIMED_OUT},
                                           SemCase{"empty, short wait", 0, 1, 20000, B_TIMED_OUT},
                                           SemCase{"two units at once", 3, 2, 0, B_OK},
                                           SemCase{"more units than there are", 1, 2, 20000, B_TIMED_OUT}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores here, so
                             // "free unit, try once" becomes "free_unit__try_once". The cast below
                             // matters because isalnum is undefined for negative char values.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(Semaphore, ReleaseFromAnotherThreadWakesTheWaiter)
{
    test_support::watchdog dog("a waiter on a released semaphore never woke");
    sem_id sem = create_sem(0, "wake");
    std::thread releaser([sem] {
        // Gives the main thread time to block first. Should the release come earlier, the unit
        // stays in the count and the acquire still succeeds.
        snooze(30000);
        release_sem(sem);
    });
    EXPECT_EQ(acquire_sem_etc(sem, 1, B_RELATIVE_TIMEOUT, 10'000'000), B_OK);
    releaser.join();
    // acquire_sem without a limit, after a release from here.
    release_sem(sem);
    EXPECT_EQ(acquire_sem(sem), B_OK);
}

TEST(Semaphore, DeleteWakesWaitersWithBadId)
{
    test_support::watchdog dog("delete_sem did not wake its waiter");
    sem_id sem = create_sem(0, "deleted");
    // Starts as B_OK, so the bad-id result can only come from the waiter's call.
    std::atomic<status_t> result{B_OK};
    std::thread waiter([&] { result = acquire_sem(sem); });
    // Lets the waiter block before the delete, since waking a blocked thread is the point of the
    // test.
    snooze(20000);
    EXPECT_EQ(delete_sem(sem), B_OK);
    waiter.join();
    EXPECT_EQ(result.load(), B_BAD_SEM_ID);
    EXPECT_EQ(release_sem(sem), B_BAD_SEM_ID);
}

TEST(Semaphore, RejectsBadIdsAndCounts)
{
    // Zero and a negative number lie outside the positive range of valid ids; 1 << 30 is positive
    // but belongs to no semaphore made here.
    for (sem_id bad : {0, -1, 1 << 30}) {
        EXPECT_EQ(acquire_sem(bad), B_BAD_SEM_ID) << bad;
        EXPECT_EQ(acquire_sem_etc(bad, 1, B_RELATIVE_TIMEOUT, 0), B_BAD_SEM_ID) << bad;
        EXPECT_EQ(release_sem(bad), B_BAD_SEM_ID) << bad;
    }
    sem_id sem = create_sem(1, "counts");
    // One unit is free, so the error comes from the count of 0 and not from an empty semaphore.
    EXPECT_EQ(acquire_sem_etc(sem, 0, B_RELATIVE_TIMEOUT, 0), B_BAD_VALUE);
    EXPECT_EQ(create_sem(-1, "negative"), B_BAD_VALUE);
}

// --- threads ---

struct Probe {
    // Set as the thread's last step, after any wait on the gate. Atomic because a test reads it
    // while the thread might wrongly be running.
    std::atomic<bool> ran{false};
    std::atomic<thread_id> seenId{0};
    // A plain string, so read it only after wait_for_thread has returned.
    std::string osName;
    // Must be set before the thread is resumed, as the thread looks at it just once.
    sem_id gate = -1;  // when set, the thread waits on it
};

int32_t probeThread(void* data)
{
    auto* p = static_cast<Probe*>(data);
    p->seenId = find_thread(nullptr);
    char name[32] = {};
    // Linux needs room for 16 bytes, 15 characters and the terminator; the 32 here are enough.
    pthread_getname_np(pthread_self(), name, sizeof name);
    p->osName = name;
    if (p->gate >= 0) acquire_sem(p->gate);
    p->ran = true;
    // Differs from the 0 that the tests put in their result variables, so a status that was never
    // stored shows up.
    return 42;
}

TEST(Thread, RunsOnlyAfterResume)
{
    test_support::watchdog dog("the resumed thread never ended");
    Probe probe;
    thread_id id = spawn_thread(probeThread, "a-rather-long-thread-name", B_NORMAL_PRIORITY, &probe);
    ASSERT_GT(id, 0);
    // A thread wrongly started by spawn_thread gets 50 ms to reveal itself.
    snooze(50000);
    EXPECT_FALSE(probe.ran) << "the thread ran before resume_thread";
    EXPECT_EQ(resume_thread(id), B_OK);
    status_t exitValue = 0;
    EXPECT_EQ(wait_for_thread(id, &exitValue), B_OK);
    EXPECT_TRUE(probe.ran);
    EXPECT_EQ(exitValue, 42);
    EXPECT_EQ(probe.seenId.load(), id) << "find_thread(nullptr) inside the thread";
    EXPECT_EQ(probe.osName, "a-rather-long-t") << "OS name cut to 15 characters";
    EXPECT_EQ(resume_thread(id), B_BAD_THREAD_ID) << "a thread starts only once";
}

TEST(Thread, WaitOnEndedThreadReturnsItsStatusEveryTime)
{
    test_support::watchdog dog("wait_for_thread on an ended thread did not return");
    Probe probe;
    thread_id id = spawn_thread(probeThread, "ended", B_NORMAL_PRIORITY, &probe);
    resume_thread(id);
    status_t first = 0;
    // Once this returns the thread has ended, so the four waiters below all ask about a finished
    // thread.
    ASSERT_EQ(wait_for_thread(id, &first), B_OK);
    EXPECT_EQ(first, 42);

    std::vector<std::thread> waiters;
    std::atomic<int> good{0};
    for (int i = 0; i < 4; ++i) {
        // Each waiter needs its own result variable; only the atomic counter is shared. A first
        // waiter that used up the status would leave the count below 4.
        waiters.emplace_back([&] {
            status_t v = 0;
            if (wait_for_thread(id, &v) == B_OK && v == 42) ++good;
        });
    }
    for (auto& w : waiters) w.join();
    EXPECT_EQ(good.load(), 4);
    EXPECT_EQ(wait_for_thread(id, nullptr), B_OK);
}

TEST(Thread, SeveralWaitersOfARunningThreadAllGetItsStatus)
{
    test_support::watchdog dog("waiters of a running thread never woke");
    Probe probe;
    probe.gate = create_sem(0, "gate");
    thread_id id = spawn_thread(probeThread, "gated", B_NORMAL_PRIORITY, &probe);
    resume_thread(id);
    std::vector<std::thread> waiters;
    std::atomic<int> good{0};
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            status_t v = 0;
            if (wait_for_thread(id, &v) == B_OK && v == 42) ++good;
        });
    }
    while (find_thread("gated") != id) snooze(1000);
    // The loop above ends once the thread can be found by name. This pause then lets the waiters
    // settle into their calls, so one returning early is seen by the next check.
    snooze(20000);
    EXPECT_EQ(good.load(), 0) << "a waiter returned before the thread ended";
    release_sem(probe.gate);
    for (auto& w : waiters) w.join();
    EXPECT_EQ(good.load(), 3);
}

TEST(Thread, WaitStartsANeverResumedThread)
{
    test_support::watchdog dog("wait_for_thread on a never resumed thread hung");
    Probe probe;
    thread_id id = spawn_thread(probeThread, "never-resumed", B_NORMAL_PRIORITY, &probe);
    status_t v = 0;
    // No resume_thread comes before this: the wait itself has to start the thread, or it would
    // block forever.
    EXPECT_EQ(wait_for_thread(id, &v), B_OK);
    EXPECT_TRUE(probe.ran);
    EXPECT_EQ(v, 42);
}

TEST(Thread, UnknownIdsAndWaitingForOneself)
{
    EXPECT_EQ(wait_for_thread(1 << 30, nullptr), B_BAD_THREAD_ID);
    EXPECT_EQ(resume_thread(1 << 30), B_BAD_THREAD_ID);
    EXPECT_EQ(find_thread("no thread has this name"), B_NAME_NOT_FOUND);
    EXPECT_EQ(spawn_thread(nullptr, "null", B_NORMAL_PRIORITY, nullptr), B_BAD_VALUE);

    struct Self {
        // Its own end is what it would wait for, so the call must fail instead of blocking. The
        // error becomes the thread's exit status, which the test collects from outside: the outer
        // wait gives B_OK and v gives B_ERROR.
        static int32_t run(void*) { return wait_for_thread(find_thread(nullptr), nullptr); }
    };
    thread_id id = spawn_thread(Self::run, "self-wait", B_NORMAL_PRIORITY, nullptr);
    resume_thread(id);
    status_t v = 0;
    ASSERT_EQ(wait_for_thread(id, &v), B_OK);
    EXPECT_EQ(v, B_ERROR);
}

TEST(Thread, ForeignThreadsGetTheirOwnIds)
{
    // The test's own thread did not come from spawn_thread, yet it must get a positive id that
    // stays the same on the next call.
    const thread_id mine = find_thread(nullptr);
    EXPECT_GT(mine, 0);
    EXPECT_EQ(find_thread(nullptr), mine);
    thread_id other = 0;
    // Joining the temporary at once makes sure `other` is written before it is read.
    std::thread([&] { other = find_thread(nullptr); }).join();
    EXPECT_GT(other, 0);
    EXPECT_NE(other, mine);
}

}  // namespace

// The progress bar on a real pseudo-terminal, with a clock the test sets: it
// shows only on a terminal and only for work that looks like it will take
// more than about two seconds, says the share done and the time left, and
// clears its line when done.

#include "tests/support/process.h"
#include "tests/support/terminal.h"
#include "tools/progress.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace test_support;

struct progress_fixture {
    pseudo_terminal terminal;
    double now = 0.0;
    progress_reporter::clock clock()
    {
        return [this] { return now; };
    }
    std::string shown()
    {
        std::string text;
        terminal.read_some(text, 0.05);
        return text;
    }
};

TEST(Progress, LongWorkOnATerminalShowsShareAndTimeLeft)
{
    progress_fixture f;
    ASSERT_TRUE(f.terminal.ok());
    progress_reporter bar("writing", 1000, f.terminal.terminal, f.clock());
    f.now = 0.6;
    bar.advance_to(100);  // a tenth in 0.6 s: 6 s in all
    ASSERT_TRUE(bar.shown());
    EXPECT_EQ(f.shown(), "\rwriting [###---------------------------]  10%  about 5 s left\033[K");
    f.now = 3.0;
    bar.advance_to(500);
    EXPECT_EQ(f.shown(), "\rwriting [###############---------------]  50%  about 3 s left\033[K");
    bar.finish();
    EXPECT_EQ(f.shown(), "\r\033[K");
}

// A total too large to ever reach: the bar is looked at within the first
// units all the same, and says in a readable unit how long the rest would
// take. Shorter work past two minutes is told in minutes, hours and days.
TEST(Progress, WorkOfAnyTotalShowsItsBarAndTimeLeftInAReadableUnit)
{
    struct time_case {
        int64_t total;
        int64_t done;  // after one second: the units a second
        const char* left;
    };
    const time_case cases[] = {
        // 2^46 seconds in all: 2.2 million years.
        {int64_t{1} << 62, int64_t{1} << 16, "about 2229851 years left"},
        {int64_t{1000000} * 86400 * 30, 1000000, "about 30 days left"},
        {int64_t{1000000} * 3600 * 5, 1000000, "about 5 h left"},
        {int64_t{1000000} * 600, 1000000, "about 10 min left"},
        {int64_t{1000000} * 100, 1000000, "about 99 s left"},
    };
    for (const time_case& c : cases) {
        SCOPED_TRACE(c.total);
        progress_fixture f;
        ASSERT_TRUE(f.terminal.ok());
        progress_reporter bar("computing", c.total, f.terminal.terminal, f.clock());
        f.now = 1.0;
        bar.advance_to(c.done);
        ASSERT_TRUE(bar.shown());
        const std::string text = f.shown();
        EXPECT_NE(text.find(c.left), std::string::npos) << text;
    }
}

TEST(Progress, RedrawsAtMostTenTimesASecond)
{
    progress_fixture f;
    ASSERT_TRUE(f.terminal.ok());
    progress_reporter bar("drawing", 1000, f.terminal.terminal, f.clock());
    f.now = 0.6;
    bar.advance_to(100);
    ASSERT_FALSE(f.shown().empty());
    f.now = 0.65;
    bar.advance_to(200);
    EXPECT_EQ(f.shown(), "");
    f.now = 0.75;
    bar.advance_to(300);
    EXPECT_NE(f.shown().find(" 30%"), std::string::npos);
}

TEST(Progress, QuickWorkShowsNothing)
{
    progress_fixture f;
    ASSERT_TRUE(f.terminal.ok());
    {
        progress_reporter bar("writing", 1000, f.terminal.terminal, f.clock());
        f.now = 0.6;
        bar.advance_to(500);  // half in 0.6 s: 1.2 s in all
        f.now = 1.2;
        bar.advance_to(1000);
        EXPECT_FALSE(bar.shown());
    }
    EXPECT_EQ(f.shown(), "");
}

TEST(Progress, NotATerminalShowsNothing)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    double now = 0.0;
    {
        progress_reporter bar("writing", 1000, fds[1], [&now] { return now; });
        now = 10.0;
        bar.advance_to(100);
        EXPECT_FALSE(bar.shown());
    }
    close(fds[1]);
    char c;
    EXPECT_EQ(read(fds[0], &c, 1), 0) << "something was written to the pipe";
    close(fds[0]);
}

}  // namespace

#include "tools/progress.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

// Work this long in all is worth a bar. It is judged from the rate so far,
// once the first half second has given a rate to judge by.
constexpr double worth_showing_seconds = 2.0;
constexpr double judge_after_seconds = 0.5;
constexpr double redraw_seconds = 0.1;
constexpr int bar_width = 30;
// The clock is looked at every thousandth of the total, but at least every
// this many units, so that work of an astronomical total (a grid of 2^62
// points, say) still shows its bar, and how long it would take, at once.
constexpr int64_t most_units_between_looks = int64_t{1} << 16;

double steady_seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void write_all(int fd, const std::string& text)
{
    for (size_t put = 0; put < text.size();) {
        const ssize_t n = write(fd, text.data() + put, text.size() - put);
        if (n <= 0) return;  // the bar is a courtesy: a failing terminal is not an error
        put += static_cast<size_t>(n);
    }
}

// "about 5 s left", in minutes past two minutes, then hours, days and years,
// so that work that would never end says so in a number a person reads.
std::string time_left(double seconds)
{
    struct unit {
        const char* name;
        double seconds;
    };
    static const unit units[] = {{"min", 60.0}, {"h", 3600.0}, {"days", 86400.0}, {"years", 365.25 * 86400.0}};
    const char* name = "s";
    double value = seconds;
    for (const unit& u : units) {
        if (seconds < 2.0 * u.seconds) break;
        name = u.name;
        value = seconds / u.seconds;
    }
    char text[64];
    if (value < 1e15) {
        std::snprintf(text, sizeof text, "about %.0f %s left", value, name);
    } else {
        std::snprintf(text, sizeof text, "about %.0e %s left", value, name);
    }
    return text;
}

}  // namespace

progress_reporter::progress_reporter(const char* label, int64_t total, int fd, clock now)
    : label_(label),
      total_(std::max<int64_t>(total, 1)),
      fd_(fd),
      now_(now ? std::move(now) : steady_seconds),
      next_look_(std::numeric_limits<int64_t>::max())
{
    if (total < 1 || !isatty(fd)) return;
    start_ = now_();
    step_ = std::clamp<int64_t>(total_ / 1000, 1, most_units_between_looks);
    next_look_ = step_;
}

void progress_reporter::look(int64_t done)
{
    next_look_ = done + step_;
    const double elapsed = now_() - start_;
    if (!shown_) {
        if (elapsed < judge_after_seconds || done >= total_) return;
        const double expected = elapsed * static_cast<double>(total_) / static_cast<double>(std::max<int64_t>(done, 1));
        if (expected < worth_showing_seconds) return;
        shown_ = true;
    } else if (elapsed - last_draw_ < redraw_seconds && done < total_) {
        return;
    }
    draw(done, elapsed);
}

void progress_reporter::draw(int64_t done, double elapsed)
{
    last_draw_ = elapsed;
    done = std::clamp<int64_t>(done, 0, total_);
    const double share = static_cast<double>(done) / static_cast<double>(total_);
    const int filled = static_cast<int>(share * bar_width);
    std::string line = "\r";
    line += label_;
    line += " [";
    line.append(static_cast<size_t>(filled), '#');
    line.append(static_cast<size_t>(bar_width - filled), '-');
    char tail[16];
    const double left = done > 0 ? elapsed * (1.0 - share) / share : 0.0;
    std::snprintf(tail, sizeof tail, "] %3d%%  ", static_cast<int>(share * 100.0));
    line += tail;
    line += time_left(left);
    line += "\033[K";  // clears what a longer line before left behind
    write_all(fd_, line);
}

void progress_reporter::finish()
{
    if (shown_) write_all(fd_, "\r\033[K");
    shown_ = false;
    next_look_ = std::numeric_limits<int64_t>::max();
}

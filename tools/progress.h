#pragma once

// A progress bar for the command-line tools: the share done and the time left,
// on one line of standard error redrawn in place,
//
//   writing [##############----------------]  47%  about 3 s left
//
// shown only when that descriptor is a terminal and the work looks like it
// will take more than about two seconds, so pipes, logs and quick runs see
// nothing. Driven by a count of units done out of a total known up front.
// Not for concurrent use.

#include <cstdint>
#include <functional>

class progress_reporter {
public:
    // Seconds from any fixed start; steady_clock unless a test gives its own.
    using clock = std::function<double()>;

    progress_reporter(const char* label, int64_t total, int fd = 2, clock now = {});
    ~progress_reporter() { finish(); }
    progress_reporter(const progress_reporter&) = delete;
    progress_reporter& operator=(const progress_reporter&) = delete;

    // Cheap enough to call per unit: it looks at the clock only every
    // thousandth of the total.
    void advance_to(int64_t done)
    {
        if (done >= next_look_) look(done);
    }

    // Clears the bar if one is shown. Called by the destructor too.
    void finish();

    bool shown() const { return shown_; }

private:
    void look(int64_t done);
    void draw(int64_t done, double elapsed);

    const char* label_;
    int64_t total_;
    int fd_;
    clock now_;
    double start_ = 0;
    double last_draw_ = 0;
    int64_t step_ = 1;
    int64_t next_look_;  // past any count when the output is not a terminal
    bool shown_ = false;
};

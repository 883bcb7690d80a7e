#pragma once

// Standard output of a command-line tool, checked: the first write that fails
// is remembered, and finish() flushes and closes the stream (where the last of
// the text may fail only now) and turns any failure into one line on standard
// error and exit code 1. A disk that is full, a closed descriptor or a
// file-size limit is then never reported as success.

class standard_output {
public:
    explicit standard_output(const char* program) : program_(program) {}

    bool failed() const { return error_ != 0; }
    // After a write to stdout that failed: keeps its errno (the first one).
    void note_failure();
    // Returns `code`, or 1 having printed "PROGRAM: cannot write standard
    // output: REASON". Call once, last.
    int finish(int code);

private:
    const char* program_;
    int error_ = 0;
};

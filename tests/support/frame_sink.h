#pragma once

// A GL sink for the viewer's tests: counts frames and keeps the scene
// rotations, safe to read while the drawing thread feeds it.

#include "glrecord/glrecord.h"
#include "glrecord/glyph_counter.h"
#include "render/settings/display_settings.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace test_support {

// Counts frames and glyphs and keeps every glRotatef call.
class frame_sink : public glrecord::sink {
public:
    void on_call(const glrecord::gl_record& record) override
    {
        counter.on_call(record);
        if (record.call == glrecord::gl_call::translatef) translations_.fetch_add(1, std::memory_order_relaxed);
        if (record.call == glrecord::gl_call::rotatef || record.call == glrecord::gl_call::ortho || calls_seen_ < 64) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (record.call == glrecord::gl_call::rotatef) rotations_.push_back(record.f[0]);
            if (record.call == glrecord::gl_call::ortho) boxes_.push_back(record);
            if (calls_seen_ < 64) first_calls_.push_back(record);
        }
        ++calls_seen_;
    }
    int64_t frames() const { return counter.frames(); }
    std::vector<float> rotations() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return rotations_;
    }
    // Every glOrtho call, in order.
    std::vector<glrecord::gl_record> boxes() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return boxes_;
    }
    int64_t translations() const { return translations_.load(std::memory_order_relaxed); }
    std::vector<glrecord::gl_record> first_calls() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return first_calls_;
    }
    glrecord::glyph_counter counter;

private:
    mutable std::mutex mutex_;
    std::vector<float> rotations_;
    std::vector<glrecord::gl_record> first_calls_;
    std::vector<glrecord::gl_record> boxes_;
    std::atomic<int64_t> calls_seen_{0};
    std::atomic<int64_t> translations_{0};
};

// A frame sink held by a test's fixture: while it lives it receives the GL
// calls, and the display settings start and end at their start values.
class installed_frame_sink : public frame_sink {
public:
    installed_frame_sink()
    {
        reset_display_settings();
        glrecord::set_sink(this);
    }
    ~installed_frame_sink()
    {
        glrecord::set_sink(nullptr);
        reset_display_settings();
    }
    installed_frame_sink(const installed_frame_sink&) = delete;
    installed_frame_sink& operator=(const installed_frame_sink&) = delete;
};

}  // namespace test_support

#pragma once

// What a frame draws, captured from its GL call stream: a recording-GL sink
// that turns every GL_LINES pair into a two-point cell and every
// GL_LINE_STRIP into a polyline, each of the kind that the colour set before
// its glBegin gives (the colour table has one colour per kind; a strip in a
// chain colour is a traced field line). A segment with a coordinate that is
// not finite is left out and counted; a strip is split where one is.
//
// Needs the executable to link the recording GL. For one thread at a time.

#include "export/vtk_file.h"
#include "glrecord/glrecord.h"

#include <cstdint>

class frame_capture : public glrecord::sink {
public:
    void on_call(const glrecord::gl_record& record) override;

    const polyline_set& drawn() const { return set_; }
    // Segments left out for a coordinate that is not finite.
    int64_t left_out() const { return left_out_; }

private:
    void end_block();
    void close_run();

    polyline_set set_;
    int64_t left_out_ = 0;
    int32_t color_kind_ = 7;  // no kind
    uint32_t mode_ = 0;
    bool in_block_ = false;
    std::vector<float> block_;  // the block's vertices so far
};

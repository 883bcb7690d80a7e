#pragma once

// A recording implementation of the OpenGL 1.1 entry points that the renderer
// and the render loop call. An executable that links this library instead of
// the real GL gets every call handed to the current sink: record it, count it,
// or drop it.
//
// The sink is process-wide and may be swapped between frames from any thread;
// a sink itself decides whether it is safe to call from several threads.

#include <cstdint>
#include <string>
#include <vector>

namespace glrecord {

enum class gl_call : uint8_t {
    enable,
    disable,
    blend_func,
    color3fv,
    color4fv,
    begin,
    vertex3f,
    end,
    clear,
    push_matrix,
    pop_matrix,
    rotatef,
    translatef,
    cull_face,
    enable_client_state,
    shade_model,
    clear_color,
    ortho,
    viewport,
    matrix_mode,
    load_identity,
    flush,
    finish,
};

// One call with its arguments: enums in `e`, numbers in `f` (glOrtho's six
// doubles are kept as doubles in `d`).
struct gl_record {
    gl_call call;
    uint32_t e[2];
    float f[4];
    double d[6];
};

class sink {
public:
    virtual ~sink() = default;
    virtual void on_call(const gl_record& record) = 0;
};

// The sink that receives every call from now on; nullptr drops them all.
void set_sink(sink* s);
sink* current_sink();

// Keeps every call in order. Not for concurrent use.
class recorder : public sink {
public:
    void on_call(const gl_record& record) override { calls.push_back(record); }
    std::vector<gl_record> calls;
};

// The GL name of an enum value as the frame uses it ("GL_BLEND"), or its
// number in hex when it has no name here.
std::string enum_name(uint32_t value);

// One call as a line of text, floats as "%.9g" of the 32-bit value, every NaN
// as "nan" and infinities as "inf" / "-inf":
//   glColor4fv 0.5 0.5 1 0.5
std::string format_record(const gl_record& record);

// Appends the "%.9g" text of a float, with the NaN and infinity rules above.
void append_float(std::string& out, float value);

}  // namespace glrecord

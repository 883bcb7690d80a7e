#pragma once

// The recording GL: a GL table (gl/gl_table.h) whose every call is made into
// a record and handed to the current sink: record it, count it, or drop it.
// A program draws through it once it is the table in use, which set_sink
// makes it; the same program may draw through the real GL before or after.
//
// The sink is process-wide and may be swapped between frames from any thread;
// a sink itself decides whether it is safe to call from several threads.

#include "gl/gl_table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace glrecord {

// One value per line of gl/gl_calls.h, in its order.
enum class gl_call : uint8_t {
#define GL_SP_CALL(call, ...) call,
#include "gl/gl_calls.h"
#undef GL_SP_CALL
};

// One call with its arguments, each kind in its own array in argument order
// (glrecord/gl_args.h): enums and bit masks in `e`, floats in `f`, doubles in
// `d`, integers, sizes and pointers in `i` (a pointer as its address). `d` and
// `i` share their storage: a call has one or the other, never both.
struct gl_record {
    gl_call call;
    uint32_t e[2];
    float f[4];
    union {
        double d[6];
        int64_t i[6];
    };
};

// The GL name of a call ("glColor4fv").
const char* call_name(gl_call call);

class sink {
public:
    virtual ~sink() = default;
    virtual void on_call(const gl_record& record) = 0;
};

// The recording GL's table: each call records itself for the current sink.
const gl_table& recording_gl();

// The sink that receives every call from now on, with the recording GL made
// the table in use (use_gl); nullptr drops the calls, the recording GL staying
// in use.
void set_sink(sink* s);
sink* current_sink();

// Makes the recorded call again through `table`, with the recorded arguments
// (a pointer argument as the address it was).
void replay(const gl_table& table, const gl_record& record);

// Keeps every call in order. Not for concurrent use.
class recorder : public sink {
public:
    void on_call(const gl_record& record) override { calls.push_back(record); }
    std::vector<gl_record> calls;
};

// The GL name of an enum value as the frame uses it ("GL_BLEND"), or its
// number in hex when it has no name here.
std::string enum_name(uint32_t value);

// One call as a line of text: its name, then each argument after a space.
// Floats as "%.9g" of the 32-bit value, every NaN as "nan" and infinities as
// "inf" / "-inf"; doubles as "%.17g"; enums by name; integers in decimal;
// pointers as their address in hex, "0x0" when null:
//   glColor4fv 0.5 0.5 1 0.5
//   glVertexPointer 3 GL_FLOAT 0 0x7f3a5c000b10
std::string format_record(const gl_record& record);

// Appends the "%.9g" text of a float, with the NaN and infinity rules above.
void append_float(std::string& out, float value);

}  // namespace glrecord

/*
 * Turns GL calls into records, hands them to a sink, and turns records back into calls or text.
 * Drawing code reaches a recording function through the table in use; that function packs its
 * arguments into a gl_record, and emit passes it to the sink before the call returns. Replay, call
 * names and formatting share no state and work from their arguments alone, each through a switch
 * expanded from the same call list, so they cover the same calls as the table.
 */
#include "glrecord/glrecord.h"

#include "glrecord/gl_args.h"

#include <GL/gl.h>
#include <atomic>
#include <cmath>
#include <cstdio>

// Contents: the sink; the recording table; names and formatting.

namespace glrecord {

// ---------------------------------------------------------------------------
// The sink

namespace {
std::atomic<sink*> the_sink{nullptr};

inline void emit(const gl_record& record)
{
    // Loaded once, so the null test and the call use the same pointer even if another thread swaps
    // the sink in between. A sink just replaced may still be inside on_call, so it must outlive
    // the calls already under way.
    sink* s = the_sink.load(std::memory_order_acquire);
    if (s) s->on_call(record);
}
}  // namespace

sink* current_sink() { return the_sink.load(std::memory_order_acquire); }

// ---------------------------------------------------------------------------
// The recording table

namespace {

// Each makes the call's record and hands it to the sink.
#define GL_SP_CALL(call, gl_name, ...)                                                                                 \
    void GLAPIENTRY record_##call(GL_SP_ARGS_PARAMS(__VA_ARGS__))                                                      \
    {                                                                                                                  \
        emit(args::make<gl_call::call __VA_OPT__(, ) GL_SP_RECORD_KINDS(__VA_ARGS__)>(GL_SP_ARGS_NAMES(__VA_ARGS__))); \
    }
#include "gl/gl_calls.h"
#undef GL_SP_CALL

constexpr gl_table recording = {
#define GL_SP_CALL(call, gl_name, ...) .call = &record_##call,
#include "gl/gl_calls.h"
#undef GL_SP_CALL
};

}  // namespace

const gl_table& recording_gl() { return recording; }

void set_sink(sink* s)
{
    // The sink goes in before the table: a thread that finds the recording table through gl()
    // because of this call then sees this sink or a later one.
    the_sink.store(s, std::memory_order_release);
    use_gl(&recording);
}

void replay(const gl_table& table, const gl_record& r)
{
    switch (r.call) {
#define GL_SP_CALL(call, gl_name, ...)                                \
    case gl_call::call:                                               \
        args::replay<GL_SP_RECORD_KINDS(__VA_ARGS__)>(table.call, r); \
        break;
#include "gl/gl_calls.h"
#undef GL_SP_CALL
    }
}

}  // namespace glrecord

// ---------------------------------------------------------------------------
// Names and formatting

namespace glrecord {

std::string enum_name(uint32_t value)
{
    // Matches the whole number, so a mask gets a name only in the combination listed: both clear
    // bits together print by name, the colour bit alone as 0x4000. Two constants with the same
    // value cannot both be cases.
    switch (value) {
    case GL_BLEND: return "GL_BLEND";
    case GL_SRC_ALPHA: return "GL_SRC_ALPHA";
    case GL_ONE_MINUS_SRC_ALPHA: return "GL_ONE_MINUS_SRC_ALPHA";
    case GL_LINES: return "GL_LINES";
    case GL_LINE_STRIP: return "GL_LINE_STRIP";
    case GL_QUADS: return "GL_QUADS";
    case GL_CULL_FACE: return "GL_CULL_FACE";
    case GL_BACK: return "GL_BACK";
    case GL_DEPTH_TEST: return "GL_DEPTH_TEST";
    case GL_VERTEX_ARRAY: return "GL_VERTEX_ARRAY";
    case GL_COLOR_ARRAY: return "GL_COLOR_ARRAY";
    case GL_FLOAT: return "GL_FLOAT";
    case GL_FLAT: return "GL_FLAT";
    case GL_MODELVIEW: return "GL_MODELVIEW";
    case GL_PROJECTION: return "GL_PROJECTION";
    case GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT: return "GL_COLOR_BUFFER_BIT|GL_DEPTH_BUFFER_BIT";
    default: break;
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", value);
    return buf;
}

void append_float(std::string& out, float value)
{
    if (std::isnan(value)) {
        out += "nan";
    } else if (std::isinf(value)) {
        out += value > 0 ? "inf" : "-inf";
    } else {
        // Nine significant digits are enough to read back the same 32-bit float: 0.1f gives
        // 0.100000001.
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
        out += buf;
    }
}

const char* call_name(gl_call call)
{
    switch (call) {
#define GL_SP_CALL(call, gl_name, ...) \
    case gl_call::call:                \
        return #gl_name;
#include "gl/gl_calls.h"
#undef GL_SP_CALL
    }
    return "";
}

std::string format_record(const gl_record& r)
{
    std::string out = call_name(r.call);
    switch (r.call) {
#define GL_SP_CALL(call, gl_name, ...)                        \
    case gl_call::call:                                       \
        args::print<GL_SP_RECORD_KINDS(__VA_ARGS__)>(out, r); \
        break;
#include "gl/gl_calls.h"
#undef GL_SP_CALL
    }
    return out;
}

}  // namespace glrecord

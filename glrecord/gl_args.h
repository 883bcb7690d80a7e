#pragma once

// The argument kinds of gl/gl_calls.h as the recording GL keeps them, and
// what expands a line of the list into them.
//
// A kind gives an argument's C type (that of gl/gl_args.h), the array of
// gl_record that keeps it and how many places there it takes, and three
// operations:
//   store(record, at, value)   keeps the value at place `at` of its array
//   load(record, at)           gives it back as the C type, for the real call
//   print(out, record, at)     appends " " and its text (see format_record)
// Places are counted per array in argument order: glBlendFunc's two enums go
// to e[0] and e[1], glVertexPointer's size, stride and pointer to i[0], i[1]
// and i[2].

#include "gl/gl_args.h"
#include "glrecord/glrecord.h"

#include <GL/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>

namespace glrecord::args {

enum class array_of : uint8_t { e, f, d, i };

// Capacity of each array of gl_record.
constexpr int capacity(array_of a)
{
    switch (a) {
    case array_of::e: return 2;
    case array_of::f: return 4;
    case array_of::d: return 6;
    case array_of::i: return 6;
    }
    return 0;
}

// An enum, or a bit mask printed by the names of its bits where known.
template <typename T>
struct enum_kind {
    using type = T;
    static constexpr array_of where = array_of::e;
    static constexpr int places = 1;
    static void store(gl_record& r, int at, type v) { r.e[at] = v; }
    static type load(const gl_record& r, int at) { return r.e[at]; }
    static void print(std::string& out, const gl_record& r, int at)
    {
        out += ' ';
        out += enum_name(r.e[at]);
    }
};

struct gl_float {
    using type = GLfloat;
    static constexpr array_of where = array_of::f;
    static constexpr int places = 1;
    static void store(gl_record& r, int at, type v) { r.f[at] = v; }
    static type load(const gl_record& r, int at) { return r.f[at]; }
    static void print(std::string& out, const gl_record& r, int at)
    {
        out += ' ';
        append_float(out, r.f[at]);
    }
};

// A pointer to N floats that the call reads at once (glColor3fv): the values
// are kept, not the pointer.
template <int N>
struct float_vector_kind {
    using type = const GLfloat*;
    static constexpr array_of where = array_of::f;
    static constexpr int places = N;
    static void store(gl_record& r, int at, type v)
    {
        for (int k = 0; k < N; ++k) r.f[at + k] = v[k];
    }
    static type load(const gl_record& r, int at) { return r.f + at; }
    static void print(std::string& out, const gl_record& r, int at)
    {
        for (int k = 0; k < N; ++k) {
            out += ' ';
            append_float(out, r.f[at + k]);
        }
    }
};

struct gl_double {
    using type = GLdouble;
    static constexpr array_of where = array_of::d;
    static constexpr int places = 1;
    static void store(gl_record& r, int at, type v) { r.d[at] = v; }
    static type load(const gl_record& r, int at) { return r.d[at]; }
    static void print(std::string& out, const gl_record& r, int at)
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, " %.17g", r.d[at]);
        out += buf;
    }
};

// A signed integer or size of up to 64 bits (GLint, GLsizei, GLintptr,
// GLsizeiptr), printed in decimal.
template <typename T>
struct integer_kind {
    using type = T;
    static constexpr array_of where = array_of::i;
    static constexpr int places = 1;
    static void store(gl_record& r, int at, type v) { r.i[at] = v; }
    static type load(const gl_record& r, int at) { return static_cast<type>(r.i[at]); }
    static void print(std::string& out, const gl_record& r, int at)
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, " %lld", static_cast<long long>(r.i[at]));
        out += buf;
    }
};

// A pointer the driver keeps or reads later (an array's start, or an offset
// into a bound buffer): kept as its address, printed in hex. What it points
// to is not copied; a sink that wants the values reads them before the call
// that uses them returns.
struct gl_pointer {
    using type = const GLvoid*;
    static constexpr array_of where = array_of::i;
    static constexpr int places = 1;
    static void store(gl_record& r, int at, type v) { r.i[at] = static_cast<int64_t>(reinterpret_cast<intptr_t>(v)); }
    static type load(const gl_record& r, int at) { return reinterpret_cast<type>(static_cast<intptr_t>(r.i[at])); }
    static void print(std::string& out, const gl_record& r, int at)
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, " 0x%llx", static_cast<unsigned long long>(r.i[at]));
        out += buf;
    }
};

using gl_enum = enum_kind<gl_arg::gl_enum>;
using gl_bitfield = enum_kind<gl_arg::gl_bitfield>;
using gl_float_v3 = float_vector_kind<3>;
using gl_float_v4 = float_vector_kind<4>;
using gl_int = integer_kind<gl_arg::gl_int>;
using gl_sizei = integer_kind<gl_arg::gl_sizei>;

// Each kind's C type is the one of the GL table.
static_assert(std::is_same_v<gl_float::type, gl_arg::gl_float> && std::is_same_v<gl_double::type, gl_arg::gl_double> &&
              std::is_same_v<gl_float_v3::type, gl_arg::gl_float_v3> &&
              std::is_same_v<gl_float_v4::type, gl_arg::gl_float_v4> &&
              std::is_same_v<gl_pointer::type, gl_arg::gl_pointer>);

// ---------------------------------------------------------------------------
// Where each argument of a call goes, fixed when the call's kinds are.

template <typename... K>
struct layout {
    static constexpr std::array<array_of, sizeof...(K)> arrays{K::where...};
    static constexpr std::array<int, sizeof...(K)> sizes{K::places...};

    // The first place of argument n in its array.
    static constexpr int place(std::size_t n)
    {
        int at = 0;
        for (std::size_t k = 0; k < n; ++k) {
            if (arrays[k] == arrays[n]) at += sizes[k];
        }
        return at;
    }

    static constexpr bool fits()
    {
        bool uses_d = false;
        bool uses_i = false;
        for (std::size_t n = 0; n < sizeof...(K); ++n) {
            if (place(n) + sizes[n] > capacity(arrays[n])) return false;
            uses_d = uses_d || arrays[n] == array_of::d;
            uses_i = uses_i || arrays[n] == array_of::i;
        }
        return !(uses_d && uses_i);  // d and i share their storage
    }
};

template <typename... K>
struct arguments {
    static_assert(layout<K...>::fits(), "the arguments do not fit in a gl_record");

    template <gl_call Call, std::size_t... N>
    static gl_record make(std::index_sequence<N...>, typename K::type... a)
    {
        gl_record r{};
        r.call = Call;
        (K::store(r, layout<K...>::place(N), a), ...);
        return r;
    }

    template <typename F, std::size_t... N>
    static void replay(F* f, [[maybe_unused]] const gl_record& r, std::index_sequence<N...>)
    {
        f(K::load(r, layout<K...>::place(N))...);
    }

    template <std::size_t... N>
    static void print([[maybe_unused]] std::string& out, [[maybe_unused]] const gl_record& r, std::index_sequence<N...>)
    {
        (K::print(out, r, layout<K...>::place(N)), ...);
    }
};

// The record of a call with its arguments.
template <gl_call Call, typename... K>
gl_record make(typename K::type... a)
{
    return arguments<K...>::template make<Call>(std::index_sequence_for<K...>{}, a...);
}

// Makes the call through f with the recorded arguments.
template <typename... K, typename F>
void replay(F* f, const gl_record& r)
{
    arguments<K...>::replay(f, r, std::index_sequence_for<K...>{});
}

// Appends the recorded arguments' text.
template <typename... K>
void print(std::string& out, const gl_record& r)
{
    arguments<K...>::print(out, r, std::index_sequence_for<K...>{});
}

// A pointer to a function that takes these kinds.
template <typename... K>
using function = void (*)(typename K::type...);

}  // namespace glrecord::args

// ---------------------------------------------------------------------------
// GL_SP_RECORD_KINDS(gl_enum, gl_float) gives "glrecord::args::gl_enum,
// glrecord::args::gl_float": a line's kinds as the recording GL keeps them.

#define GL_SP_RECORD_KIND_(kind, n) glrecord::args::kind
#define GL_SP_RECORD_KINDS(...) GL_SP_ARGS_MAP(GL_SP_RECORD_KIND_, __VA_ARGS__)

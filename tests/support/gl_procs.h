/*
 * Resolves five GL entry points while an object is constructed and builds a clear, a one-pixel
 * read and a viewport query on them. The methods call the pointers directly, so each lookup must
 * have succeeded and a GL context must be current on the calling thread.
 */
#pragma once

// The few GL calls the tests make, fetched through eglGetProcAddress like
// the platform layer does (no GL library is linked).

#include <EGL/egl.h>

#include <array>
#include <cstdint>

struct GLProcs {
    using ClearColor = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned);
    using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
    using GetIntegerv = void (*)(unsigned, int*);
    using Finish = void (*)();

    ClearColor clearColor = reinterpret_cast<ClearColor>(eglGetProcAddress("glClearColor"));
    Clear clear = reinterpret_cast<Clear>(eglGetProcAddress("glClear"));
    ReadPixels readPixels = reinterpret_cast<ReadPixels>(eglGetProcAddress("glReadPixels"));
    GetIntegerv getIntegerv = reinterpret_cast<GetIntegerv>(eglGetProcAddress("glGetIntegerv"));
    Finish finish = reinterpret_cast<Finish>(eglGetProcAddress("glFinish"));

    static constexpr unsigned kColorBufferBit = 0x4000;
    static constexpr unsigned kRGBA = 0x1908;
    static constexpr unsigned kUnsignedByte = 0x1401;
    static constexpr unsigned kViewport = 0x0BA2;

    void ClearTo(float r, float g, float b) const
    {
        clearColor(r, g, b, 1);
        clear(kColorBufferBit);
        // glFinish returns only when the clear is complete, so whatever looks at the surface next
        // finds the new colour.
        finish();
    }
    std::array<uint8_t, 4> Pixel(int x, int y) const
    {
        std::array<uint8_t, 4> p{};
        // GL counts y from the bottom, so (0, 0) is the bottom-left pixel; one RGBA pixel of
        // unsigned bytes fills the four bytes of `p` exactly.
        readPixels(x, y, 1, 1, kRGBA, kUnsignedByte, p.data());
        return p;
    }
    std::array<int, 4> Viewport() const
    {
        std::array<int, 4> v{};
        getIntegerv(kViewport, v.data());
        return v;
    }
};

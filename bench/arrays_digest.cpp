// gl_sp_arrays_digest: computes the frame of the settings words into vertex
// and colour arrays, once on the calling thread and once on a pool of every
// core, and prints the glyph count and a 64-bit FNV-1a digest of each result's
// bytes, every NaN counted as one value: which operand's NaN an operation
// passes on (its sign) depends on how the compiler ordered the operands, and
// the frame dump prints them all as "nan". Two builds print the same line
// exactly when their arrays are the same bytes but for the signs and payloads
// of NaNs (see bench/compare_frame_dumps.sh).
//
//   gl_sp_arrays_digest [--raw FILE] [NAME=VALUE ...]
//
// --raw also writes the one-core arrays' bytes (vertices, then colours) to FILE.

#include "render/settings/display_settings.h"
#include "render/kept/frame_compute.h"
#include "render/settings/settings_args.h"
#include "render/kept/worker_pool.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

uint64_t digest(const frame_arrays& a)
{
    uint64_t h = 14695981039346656037ull;
    auto add = [&h](const float* p, int64_t count) {
        for (int64_t i = 0; i < count; ++i) {
            uint32_t bits;
            std::memcpy(&bits, p + i, sizeof bits);
            if (std::isnan(p[i])) bits = 0x7fc00000u;
            for (int byte = 0; byte < 4; ++byte) {
                h ^= (bits >> (8 * byte)) & 0xffu;
                h *= 1099511628211ull;
            }
        }
    };
    for_each_span(a, [&](uint32_t, int64_t first, int64_t count) {
        add(a.vertices.data() + first * frame_arrays::floats_per_vertex, count * frame_arrays::floats_per_vertex);
    });
    for_each_span(a, [&](uint32_t, int64_t first, int64_t count) {
        for (int64_t v = first; v < first + count; ++v) add(a.drawn_color(v), frame_arrays::floats_per_color);
    });
    return h;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* raw = nullptr;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--raw") == 0) {
        raw = argv[2];
        first = 3;
    }
    std::string error;
    if (!apply_setting_words(argc - first, argv + first, error)) {
        std::fprintf(stderr, "gl_sp_arrays_digest: %s\n", error.c_str());
        return 2;
    }
    const display_values values = read_display_values();
    constexpr int64_t budget = int64_t{1} << 31;
    frame_arrays one, all;
    const compute_outcome a = compute_frame(values, one, budget);
    worker_pool pool;
    const compute_outcome b = compute_frame(values, all, budget, &pool);
    if (raw) {
        FILE* f = std::fopen(raw, "wb");
        if (!f) return 1;
        for_each_span(one, [&](uint32_t, int64_t first, int64_t count) {
            std::fwrite(one.vertices.data() + first * 3, sizeof(float), static_cast<size_t>(count) * 3, f);
        });
        for_each_span(one, [&](uint32_t, int64_t first, int64_t count) {
            for (int64_t v = first; v < first + count; ++v) std::fwrite(one.drawn_color(v), sizeof(float), 4, f);
        });
        std::fclose(f);
    }
    std::printf("%d %lld %016llx | %d %lld %016llx\n", static_cast<int>(a), static_cast<long long>(one.glyphs),
                static_cast<unsigned long long>(digest(one)), static_cast<int>(b), static_cast<long long>(all.glyphs),
                static_cast<unsigned long long>(digest(all)));
    return 0;
}

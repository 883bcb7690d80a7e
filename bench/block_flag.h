#pragma once

// The benchmarks' --block_vertices=N, taken off the front of the arguments:
// the kept frame drawn in blocks of N vertices instead of the viewer's.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Takes the flag when it is the first argument, leaving argv[0] first. Gives
// 0 when it is not there, and -1 (the message printed) when N is not a whole
// number of at least 2.
inline int64_t take_block_flag(int& argc, char**& argv)
{
    constexpr char flag[] = "--block_vertices=";
    if (argc < 2 || std::strncmp(argv[1], flag, sizeof flag - 1) != 0) return 0;
    char* end = nullptr;
    const long long block = std::strtoll(argv[1] + sizeof flag - 1, &end, 10);
    if (end == argv[1] + sizeof flag - 1 || *end != '\0' || block < 2) {
        std::fprintf(stderr, "%s: %s wants a whole number of vertices, at least 2\n", argv[0], flag);
        return -1;
    }
    argv[1] = argv[0];
    ++argv;
    --argc;
    return block;
}

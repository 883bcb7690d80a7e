#pragma once

// Writes a picture as an 8-bit RGB PNG, atomically: the bytes go to a temporary
// file in the target's directory, which is renamed into place only when it is
// complete, so a failure leaves no partial file. The output holds no time or
// other varying chunk, so the same picture always gives the same bytes.

#include <cstdint>
#include <string>
#include <vector>

// `rgb` holds width * height RGB triples, top row first. On failure returns
// false and sets `error` to one line naming the file.
bool write_png_file(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                    std::string& error);

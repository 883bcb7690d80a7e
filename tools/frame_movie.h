#pragma once

// The frames of a turntable or a sweep (DIR/frame_0000.png ...) encoded as an
// MP4 by ffmpeg, when it is on PATH; the project never needs it. ffmpeg runs
// as a child process with an argument vector (execvp, no shell), dies with
// this process, and writes a temporary file beside the output that is renamed
// over it only when ffmpeg succeeds.

#include <string>

// Whether an executable `ffmpeg` is on PATH.
bool ffmpeg_on_path();

// Encodes `frames` frames of `folder` into `out` at `rate` frames a second.
// False with `error` set to one line when ffmpeg cannot be run or fails.
bool encode_frames(const std::string& folder, int frames, int rate, const std::string& out, std::string& error);

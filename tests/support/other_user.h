#pragma once

// A tool run as another, unprivileged user, wherever the checkout lives. The
// build (and the sanitizers' suppression files that the *SAN_OPTIONS name)
// may sit in a folder only its owner can enter, such as a clone in a
// `mktemp -d` folder of mode 700: the other user could then neither start
// the tool nor read its sanitizer's suppressions, and the run would fail
// before the tool did anything. So the run goes through copies in a folder
// the test names and that user may read: the binary, and each suppressions
// file, with the options pointed at the copies.
//
// Needs root (setpriv from util-linux changes the user).

#include "tests/support/process.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

// The sanitizer option variables a run hands on.
inline constexpr const char* sanitizer_option_names[] = {"ASAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS",
                                                         "UBSAN_OPTIONS"};

// The environment changes that point every `suppressions=PATH` of the
// sanitizer options at a copy in `folder` (readable by anyone); the options'
// values come from `env_changes` where it sets them, else from the test's
// environment. Options that name no file are left as they are. Empty, with
// `error` set, when a file cannot be copied.
std::vector<std::string> readable_sanitizer_options(const std::string& folder,
                                                    const std::vector<std::string>& env_changes, std::string& error);

// Runs a copy of `binary` in `folder` as user and group `id` with no
// supplementary groups, with `env_changes` and the sanitizer options as
// readable_sanitizer_options gives them. `folder` must be one that user may
// enter.
tool_result run_tool_as_user(uid_t id, const std::string& folder, const std::string& binary,
                             const std::vector<std::string>& args, double time_limit_seconds = 60.0,
                             const std::vector<std::string>& env_changes = {});

}  // namespace test_support

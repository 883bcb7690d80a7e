#include "tests/support/other_user.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace test_support {

namespace {

// The value `env_changes` gives NAME ("" when it removes it), else the test's
// own; false when NAME is set by neither.
bool option_value(const char* name, const std::vector<std::string>& env_changes, std::string& value)
{
    const std::string prefix = std::string(name) + "=";
    for (auto it = env_changes.rbegin(); it != env_changes.rend(); ++it) {
        if (it->compare(0, prefix.size(), prefix) == 0) {
            value = it->substr(prefix.size());
            return true;
        }
    }
    const char* own = std::getenv(name);
    if (!own) return false;
    value = own;
    return true;
}

// Copies `from` to `to`, readable (and, with `executable`, runnable) by anyone.
bool copy_readable(const fs::path& from, const fs::path& to, bool executable, std::string& error)
{
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::permissions(to, executable ? fs::perms(0755) : fs::perms(0644), ec);
    if (ec) error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
    return !ec;
}

}  // namespace

std::vector<std::string> readable_sanitizer_options(const std::string& folder,
                                                    const std::vector<std::string>& env_changes, std::string& error)
{
    std::vector<std::string> changes;
    for (const char* name : sanitizer_option_names) {
        std::string value;
        if (!option_value(name, env_changes, value) || value.empty()) continue;
        // The options are NAME=VALUE pairs separated by colons; a path with a
        // colon in it cannot be named there in the first place.
        std::string rewritten;
        bool moved = false;
        size_t start = 0;
        while (start <= value.size()) {
            size_t end = value.find(':', start);
            if (end == std::string::npos) end = value.size();
            std::string option = value.substr(start, end - start);
            const std::string key = "suppressions=";
            if (option.compare(0, key.size(), key) == 0 && option.size() > key.size()) {
                const fs::path copy = fs::path(folder) / (std::string(name) + ".supp");
                if (!copy_readable(fs::absolute(option.substr(key.size())), copy, false, error)) return {};
                option = key + copy.string();
                moved = true;
            }
            if (start > 0) rewritten += ':';
            rewritten += option;
            start = end + 1;
        }
        if (moved) changes.push_back(std::string(name) + "=" + rewritten);
    }
    return changes;
}

tool_result run_tool_as_user(uid_t id, const std::string& folder, const std::string& binary,
                             const std::vector<std::string>& args, double time_limit_seconds,
                             const std::vector<std::string>& env_changes)
{
    tool_result failed;
    const fs::path copy = fs::path(folder) / fs::path(binary).filename();
    if (!copy_readable(binary, copy, true, failed.err)) return failed;
    const std::vector<std::string> options = readable_sanitizer_options(folder, env_changes, failed.err);
    if (!failed.err.empty()) return failed;

    // The moved options replace whatever env_changes said of the same names.
    std::vector<std::string> env;
    for (const std::string& change : env_changes) {
        const std::string name = change.substr(0, change.find('=') + 1);
        bool replaced = false;
        for (const std::string& option : options) replaced |= option.compare(0, name.size(), name) == 0;
        if (!replaced) env.push_back(change);
    }
    env.insert(env.end(), options.begin(), options.end());

    const std::string ids = std::to_string(id);
    std::vector<std::string> words{"--reuid=" + ids, "--regid=" + ids, "--clear-groups", copy.string()};
    words.insert(words.end(), args.begin(), args.end());
    tool_result result = run_tool("/usr/bin/setpriv", words, time_limit_seconds, env);

    // The copies go again: the folder holds what the test made.
    std::error_code ignored;
    fs::remove(copy, ignored);
    for (const char* name : sanitizer_option_names)
        fs::remove(fs::path(folder) / (std::string(name) + ".supp"), ignored);
    return result;
}

}  // namespace test_support

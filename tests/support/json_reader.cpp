/*
 * Parses JSON text by recursive descent into a tree of json_value nodes, and looks up members and
 * items in that tree. parse_json starts a reader at offset 0; the reader picks a branch by the
 * next character and calls itself for nested values, moving one shared offset forward past what it
 * has read. A failure records a message with that offset and comes back as false through the
 * nested calls. parse_json_lines hands parse_json one line at a time.
 */
#include "tests/support/json_reader.h"

#include <cstdlib>
#include <cstring>

namespace test_support {

namespace {

// Lookups that find nothing return a reference to this one object, so a chain such as v["a"]["b"]
// goes on yielding null when "a" is missing.
const json_value null_value;

// Keeps a reference to the text, so the text must outlive the reader.
struct reader {
    const std::string& s;
    size_t i = 0;
    std::string error;

    // The test for '\0' is needed because strchr also matches the terminator of its list: without
    // it a NUL byte in the text would count as a blank.
    void blank()
    {
        while (i < s.size() && std::strchr(" \t\r\n", s[i]) && s[i] != '\0') ++i;
    }
    bool fail(const std::string& what)
    {
        if (error.empty()) error = what + " at offset " + std::to_string(i);
        return false;
    }
    bool literal(const char* word)
    {
        const size_t n = std::strlen(word);
        if (s.compare(i, n, word) != 0) return fail(std::string("expected ") + word);
        i += n;
        return true;
    }
    bool string(std::string& out)
    {
        if (i >= s.size() || s[i] != '"') return fail("expected a string");
        ++i;
        while (i < s.size() && s[i] != '"') {
            char c = s[i++];
            if (c == '\\') {
                if (i >= s.size()) return fail("unfinished escape");
                const char e = s[i++];
                switch (e) {
                case 'n': c = '\n'; break;
                case 't': c = '\t'; break;
                case 'r': c = '\r'; break;
                case 'b': c = '\b'; break;
                case 'f': c = '\f'; break;
                case 'u': {
                    if (i + 4 > s.size()) return fail("short \\u escape");
                    const long code = std::strtol(s.substr(i, 4).c_str(), nullptr, 16);
                    i += 4;
                    c = static_cast<char>(code < 0x80 ? code : '?');
                    break;
                }
                // A quote, a backslash and a slash stand for themselves after the backslash.
                default: c = e;
                }
            }
            out += c;
        }
        if (i >= s.size()) return fail("unfinished string");
        ++i;
        return true;
    }
    bool value(json_value& v)
    {
        blank();
        if (i >= s.size()) return fail("expected a value");
        const char c = s[i];
        if (c == '{') {
            v.type = json_value::kind::object;
            ++i;
            blank();
            if (i < s.size() && s[i] == '}') return ++i, true;
            for (;;) {
                blank();
                std::string key;
                if (!string(key)) return false;
                blank();
                if (i >= s.size() || s[i] != ':') return fail("expected ':'");
                ++i;
                // The member is created first and filled in place, so after a failure the tree
                // still holds the part read so far.
                if (!value(v.members[key])) return false;
                blank();
                if (i < s.size() && s[i] == ',') {
                    // Another member must follow the comma: {"a":1,} fails at the closing brace
                    // with "expected a string".
                    ++i;
                    continue;
                }
                if (i < s.size() && s[i] == '}') return ++i, true;
                return fail("expected ',' or '}'");
            }
        }
        if (c == '[') {
            v.type = json_value::kind::array;
            ++i;
            blank();
            if (i < s.size() && s[i] == ']') return ++i, true;
            for (;;) {
                v.items.emplace_back();
                if (!value(v.items.back())) return false;
                blank();
                if (i < s.size() && s[i] == ',') {
                    ++i;
                    continue;
                }
                if (i < s.size() && s[i] == ']') return ++i, true;
                return fail("expected ',' or ']'");
            }
        }
        if (c == '"') {
            v.type = json_value::kind::string;
            return string(v.text);
        }
        if (c == 't') {
            v.type = json_value::kind::boolean;
            v.boolean = true;
            return literal("true");
        }
        if (c == 'f') {
            v.type = json_value::kind::boolean;
            return literal("false");
        }
        if (c == 'n') return literal("null");
        const char* start = s.c_str() + i;
        char* end = nullptr;
        // strtod finds the end of the number: for 12.5] it stops at the bracket, and i moves on by
        // 4.
        v.number = std::strtod(start, &end);
        if (end == start) return fail("expected a value");
        v.type = json_value::kind::number;
        i += static_cast<size_t>(end - start);
        return true;
    }
};

}  // namespace

const json_value& json_value::operator[](const std::string& key) const
{
    if (type != kind::object) return null_value;
    const auto it = members.find(key);
    return it == members.end() ? null_value : it->second;
}

const json_value& json_value::operator[](size_t index) const
{
    return type == kind::array && index < items.size() ? items[index] : null_value;
}

bool parse_json(const std::string& text, json_value& out, std::string& error)
{
    reader r{text, 0, {}};
    out = json_value{};
    if (!r.value(out)) {
        error = r.error;
        return false;
    }
    r.blank();
    // Only blanks may follow the value: {"a":1} x stops with i at 8, the x, and fails there.
    if (r.i != text.size()) {
        r.fail("text after the value");
        error = r.error;
        return false;
    }
    return true;
}

// Appends to `out` without clearing it and stops at the first bad line, whose partly filled value
// stays as the last element. The offset in `error` counts from the start of that line, not of the
// whole text.
bool parse_json_lines(const std::string& text, std::vector<json_value>& out, std::string& error)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            out.emplace_back();
            if (!parse_json(line, out.back(), error)) return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace test_support

#pragma once

// A small JSON reader for the tests that read the tools' --json output: the
// whole grammar (objects, arrays, strings with escapes, numbers, true, false,
// null), values kept as a tree. parse_json returns false with a message naming
// the place for text that is not one JSON value.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace test_support {

struct json_value {
    enum class kind { null, boolean, number, string, array, object };
    kind type = kind::null;
    bool boolean = false;
    double number = 0.0;
    std::string text;
    std::vector<json_value> items;              // array
    std::map<std::string, json_value> members;  // object

    bool is_null() const { return type == kind::null; }
    // The member `key` of an object; a null value when there is none.
    const json_value& operator[](const std::string& key) const;
    const json_value& operator[](size_t index) const;
    bool has(const std::string& key) const { return type == kind::object && members.count(key) > 0; }
    size_t size() const { return type == kind::array ? items.size() : members.size(); }
};

bool parse_json(const std::string& text, json_value& out, std::string& error);

// Each non-empty line of `text` as one JSON value.
bool parse_json_lines(const std::string& text, std::vector<json_value>& out, std::string& error);

}  // namespace test_support

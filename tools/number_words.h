#pragma once

// Numbers and points from command-line words, for the tools that take
// points (gl_sp_probe, gl_sp_topology's --seed): each word a whole decimal
// number as strtod reads it (no leading or trailing space, nothing after it),
// and finite. A point must lie in the probe's domain (render/field/probe.h).

#include "render/field/json_text.h"  // shortest_number
#include "render/field/physical_field.h"

#include <string>

// On failure `error` names the word in the programs' one wording: "bad
// argument 'abc': not a number", "bad argument 'nan': not a finite number".
bool parse_finite_number(const char* word, double& value, std::string& error);

// "X,Y,Z", three numbers as above.
bool parse_point_triple(const char* word, vec3d& point, std::string& error);

// Whether `p` is in the model's domain; if not, `error` says so, naming the
// point by `what` ("point 2", "seed '20,0,0'").
bool check_domain(const vec3d& p, const std::string& what, std::string& error);

// A --seed value: a point "X,Y,Z" as above, in the model's domain (the
// error names it as "seed 'X,Y,Z'"). The one reader of seeds for every tool.
bool parse_seed(const char* word, vec3d& seed, std::string& error);

// `text` in single quotes, its control characters written as \n, \t or
// \xNN, so that a message naming it stays on one line.
std::string quoted_word(const std::string& text);

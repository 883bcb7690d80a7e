#pragma once

// The command line of gl_sp_topology:
//
//   gl_sp_topology [NAME=VALUE ...] [--seed X,Y,Z ...] [--closing N] [--tolerance T]
//                  [--threads N] [--puncture] [--json]
//
// --seed adds a seed (repeatable), in the model's domain; --closing N adds J
// seeds on the tori where J's lines close after at most N turns each way (1 to
// 10); --tolerance sets the tracer's error bound per step (1e-14 to 1e-4,
// 1e-10 when not given); --threads the threads that trace and link (1 to
// 1024; all the machine's cores when not given); --puncture prints the
// points where the lines cross the half-plane phi = 0 instead of the
// topology; --json prints JSON. Every word that does not start with "--" is
// a NAME=VALUE setting word.

#include "render/field/physical_field.h"

#include <string>
#include <vector>

struct topology_options {
    std::vector<vec3d> seeds;
    int closing_turns = 0;
    double tolerance = 1e-10;
    unsigned threads = 0;  // 0: every core
    bool puncture = false;
    bool json = false;
    bool help = false;
    std::vector<char*> setting_words;  // not checked here: see apply_setting_words
};

// On a bad option returns false and sets `error` to one line that names it.
bool parse_topology_args(int argc, char** argv, topology_options& options, std::string& error);

const char* topology_usage();

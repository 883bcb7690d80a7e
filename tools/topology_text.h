#pragma once

// What gl_sp_topology prints of a topology report: a readable text, or one
// JSON object with the keys n, tolerance, lines (each id, field "B" or "J",
// source, seed [x, y, z], shell, psi, closed, length, length_bound, turns_z,
// turns_core, transform, ends, points), linking (each a, b, number, and
// for two lines that meet a null number and `meet` saying why) and
// helicity (each shell, value, error, integral_A_dot_B, toroidal_flux,
// closed_B_lines, B_linking, from_linking). And the crossings of the
// half-plane phi = 0, as text or JSON (n, coordinates, punctures: each line,
// field, rho, z, direction).
//
// Numbers in the JSON read back as the same doubles; a value that is not
// defined is null. The text writes itself piece by piece to `out`.

#include "render/topology/line_topology.h"

#include <cstdint>
#include <functional>
#include <string>

using text_sink = std::function<void(const std::string&)>;

void write_topology_text(const topology_report& r, int32_t n, double tolerance, const text_sink& out);
void write_topology_json(const topology_report& r, int32_t n, double tolerance, const text_sink& out);

void write_punctures_text(const topology_report& r, int32_t n, const text_sink& out);
void write_punctures_json(const topology_report& r, int32_t n, const text_sink& out);

#pragma once

// The six field coefficients of field_model.h with the model's integer
// parameter passed in instead of read from the settings, so that a frame can
// read `n` once per recompute, or keep the coefficients of a chain for as long
// as `n` stays the same. Same factors in the same order, rounded once to float:
// the result equals field_coefficient() under that `n`, bit for bit.

#include "render/field/field_model.h"

#include <cstdint>

float field_coefficient_with_n(field_kind kind, basis_axis axis, const field_point& p, int32_t n);

// Whether the coefficient has `n` among its factors.
constexpr bool coefficient_uses_n(field_kind kind, basis_axis axis)
{
    return kind == field_kind::b ? axis != basis_axis::phi : axis == basis_axis::phi;
}

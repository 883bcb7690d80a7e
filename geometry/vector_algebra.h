#pragma once

// The vector algebra of the field glyphs, and the local spherical basis.
//
// Operands are taken by value and results returned by value: a call never
// changes the caller's glyphs or marks the caller's points as computed. Every
// result is made with the two-point constructor, so its colour index is 0, and
// its origin is an unchanged copy of an operand's origin; only the tip is new.
// Apart from the basis functions, they work on tip - origin in Cartesian form
// and make each new tip as a zero point set by cart2sp.

#include "geometry/GL_vector.h"
#include "geometry/sp.h"

// The basis glyphs at p are finite steps of one spherical coordinate, not unit
// vectors: one unit outwards, and 5 degree chords in theta and in phi. They use
// p's stored angles and radius only; the tip's Cartesian copy is left unread.
GL_vector get_e_r(spherical_polar p);
GL_vector get_e_theta(spherical_polar p);
GL_vector get_e_phi(spherical_polar p);

// The three basis glyphs at p at once, equal to get_e_r, get_e_theta and
// get_e_phi, with the Cartesian copies of p and of the three tips already
// computed: they share the sines and cosines of p's angles.
void get_basis(const spherical_polar& p, GL_vector& e_r, GL_vector& e_theta, GL_vector& e_phi);

// k * (v.tip - v.origin), attached at v's origin.
GL_vector scalarmultiply(float k, GL_vector v);

// The sum of the three vectors, attached at a's origin.
GL_vector vectorsum(GL_vector a, GL_vector b, GL_vector c);

// a x b, attached at a's origin.
GL_vector crossproduct(GL_vector a, GL_vector b);

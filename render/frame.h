#pragma once

// Draws one frame of the field scene into the current GL context: the sampling
// grid on spherical shells, the axes, and at every grid point the B, basis, J
// and J x B glyphs and the B and J field-line chains.
//
// It reads nothing but the display settings, each at its point of use, so a
// command that lands while a frame is drawn takes effect from its next read.
// Runs in the drawing thread with the GL context locked and the scene rotation
// on the model-view matrix. Allocates nothing.
void draw_frame();

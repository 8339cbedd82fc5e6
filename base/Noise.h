// Gradient noise for the graphics table's noise functions: classic Perlin
// noise in one to four dimensions and simplex noise in one and two, pure
// functions of float coordinates giving roughly -1..1. Classic noise is 0
// at integer coordinates and repeats every 256 units on each axis. A
// coordinate beyond the int range (a whole multiple of 256) lies on a
// lattice point; infinities and NaN give NaN.
#pragma once

float ClassicNoise1(float x);
float ClassicNoise2(float x, float y);
float ClassicNoise3(float x, float y, float z);
float ClassicNoise4(float x, float y, float z, float w);
float SimplexNoise1(float x);
float SimplexNoise2(float x, float y);

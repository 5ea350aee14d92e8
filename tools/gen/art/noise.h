// Lattice gradient noise for the generator's surfaces and skies: rock relief,
// nebula clouds, flame turbulence and the seamless background tile.
#pragma once

#include <cstdint>

// Gradient noise in about -1..1; the same seed and point give the same value.
double noise3(double x, double y, double z, uint32_t seed);

// Sum of `octaves` noise layers, each twice the frequency and `gain` times the
// amplitude of the one before; normalised to about -1..1.
double fbm3(double x, double y, double z, uint32_t seed, int octaves, double gain = 0.5);

// Like fbm3 but from folded layers (1 - |n|): sharp crests, for jagged rock.
double ridged3(double x, double y, double z, uint32_t seed, int octaves);

// 2D noise that repeats every `period` lattice cells in x and y, so a tile
// made of it joins itself without a seam.
double noise2_periodic(double x, double y, int period, uint32_t seed);
double fbm2_periodic(double x, double y, int period, uint32_t seed, int octaves);

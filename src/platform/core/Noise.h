// Two-dimensional Perlin noise with values of about 0 to 1 (0.5 on every lattice point).
#pragma once

namespace cb {
float PerlinNoise(float x, float y);
}

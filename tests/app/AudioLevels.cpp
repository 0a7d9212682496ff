// Loudness of what `play` would have let the player hear: reads the raw 16-bit stereo file SDL's disk
// audio driver writes (SDL_AUDIODRIVER=disk) and prints the loudest tenth of a second between FROM and
// TO seconds as its root mean square in millionths of full scale (0: silence).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: audio_levels FILE.raw FROM TO\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "audio_levels: cannot read %s\n", argv[1]);
    return 2;
  }
  const double from = std::atof(argv[2]), to = std::atof(argv[3]);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t samples = bytes.size() / 2;
  constexpr double RATE = 44100.0 * 2.0;  // both channels
  constexpr std::size_t WINDOW = 44100 * 2 / 10;
  double loudest = 0.0;
  for (std::size_t start = 0; start < samples; start += WINDOW) {
    const double t = static_cast<double>(start) / RATE;
    if (t < from || t >= to) continue;
    double sum = 0.0;
    const std::size_t end = std::min(samples, start + WINDOW);
    for (std::size_t i = start; i < end; ++i) {
      const auto lo = static_cast<unsigned char>(bytes[2 * i]);
      const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
      const double v = static_cast<std::int16_t>(lo | (hi << 8)) / 32768.0;
      sum += v * v;
    }
    loudest = std::max(loudest, std::sqrt(sum / static_cast<double>(end - start)));
  }
  std::printf("%ld\n", std::lround(loudest * 1e6));
  return 0;
}

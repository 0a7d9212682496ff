// Loudness of what `play` would have let the player hear, from the raw 16-bit mono file SDL's disk
// audio driver writes (SDL_AUDIODRIVER=disk; the game mixes in mono at 44.1 kHz and SDL hands the
// driver that), in windows of 10 ms:
//   audio_levels FILE FROM_MS TO_MS   the loudest window between the two times, as its root mean
//                                     square in millionths of full scale (0: silence)
//   audio_levels FILE onset LEVEL     the time in ms of the first window louder than LEVEL, or -1
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr std::size_t RATE = 44100;
constexpr std::size_t WINDOW = RATE / 100;  // 10 ms

long WindowLevel(const std::vector<char>& bytes, std::size_t start) {
  const std::size_t samples = bytes.size() / 2;
  const std::size_t end = std::min(samples, start + WINDOW);
  double sum = 0.0;
  for (std::size_t i = start; i < end; ++i) {
    const auto lo = static_cast<unsigned char>(bytes[2 * i]);
    const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
    const double v = static_cast<std::int16_t>(lo | (hi << 8)) / 32768.0;
    sum += v * v;
  }
  return end > start ? std::lround(std::sqrt(sum / static_cast<double>(end - start)) * 1e6) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: audio_levels FILE.raw FROM_MS TO_MS | audio_levels FILE.raw onset LEVEL\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "audio_levels: cannot read %s\n", argv[1]);
    return 2;
  }
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t samples = bytes.size() / 2;
  const bool onset = std::strcmp(argv[2], "onset") == 0;
  const long from = onset ? 0 : std::atol(argv[2]);
  const long to = onset ? -1 : std::atol(argv[3]);
  const long level = onset ? std::atol(argv[3]) : 0;
  long loudest = 0;
  for (std::size_t start = 0, ms = 0; start < samples; start += WINDOW, ms += 10) {
    if (!onset && (static_cast<long>(ms) < from || static_cast<long>(ms) >= to)) continue;
    const long l = WindowLevel(bytes, start);
    if (onset && l > level) {
      std::printf("%zu\n", ms);
      return 0;
    }
    loudest = std::max(loudest, l);
  }
  std::printf("%ld\n", onset ? -1L : loudest);
  return 0;
}

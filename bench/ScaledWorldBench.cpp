// World 1 and copies of it 10 and 100 times its size, headless: the frame's cost per object, the worst
// frame against the mean, and heap allocations in frames where things happen (rooms produce, items fly,
// pick-ups are claimed) once the world is warm. The player taps start and walks in a circle, so the
// first copy's stations trade as in play; every copy's rooms produce. Times are the thread's CPU time.
//
//   build/release/bench/bench_ScaledWorldBench [frames] [copies...]   (copies: 1 10 100 unless given)
#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "ScaledWorld.h"
#include "app/GameTypes.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace cb::bench {
namespace {

constexpr float FRAME = 1.0f / 60.0f;

struct Result {
  int copies = 0;
  std::size_t objects = 0;
  double meanUs = 0.0, worstUs = 0.0;
  int eventFrames = 0;
  std::uint64_t eventAllocs = 0, quietAllocs = 0;
};

// The finger: taps the start button, then holds a drag that circles about the middle of the screen.
void Steer(World& world, int frame) {
  TouchInput& touch = world.touch();
  if (frame == 10) touch.QueueDown(0, {540.0f, 280.0f});
  if (frame == 14) touch.QueueUp(0, {540.0f, 280.0f});
  if (frame == 30) touch.QueueDown(0, {540.0f, 900.0f});
  if (frame > 30) {
    const float a = static_cast<float>(frame) * 0.02f;
    touch.QueueMove(0, {540.0f + 200.0f * std::cos(a), 900.0f + 200.0f * std::sin(a)});
  }
}

// This thread's CPU time in microseconds: a shared machine's other work does not count.
double ThreadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

bool Run(int copies, int frames, Result& out) {
  WorldConfig config;
  config.dataRoot = DataRoot();
  World world(std::move(config));
  world.touch().SetScreenSize({1080.0f, 1920.0f});
  std::string error;
  if (!LoadScaledWorld(world, copies, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  int frame = 0;
  for (; frame < 600; ++frame) {  // ten seconds: started, walking, rooms producing, buffers grown
    Steer(world, frame);
    world.Step(FRAME);
  }
  out.copies = copies;
  out.objects = world.objectCount();
  double total = 0.0;
  for (int i = 0; i < frames; ++i, ++frame) {
    Steer(world, frame);
    const std::uint64_t structureBefore = world.structureVersion();
    const std::uint64_t allocsBefore = AllocationCount();
    const double t0 = ThreadMicros();
    world.Step(FRAME);
    const double us = ThreadMicros() - t0;
    const std::uint64_t allocs = AllocationCount() - allocsBefore;
    total += us;
    out.worstUs = std::max(out.worstUs, us);
    if (world.structureVersion() != structureBefore) {
      ++out.eventFrames;
      out.eventAllocs += allocs;
    } else {
      out.quietAllocs += allocs;
    }
  }
  out.meanUs = total / frames;
  return true;
}

}  // namespace
}  // namespace cb::bench

int main(int argc, char** argv) {
  using namespace cb;
  const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 1200;
  Log::SetQuiet(true);
  RegisterGameTypes();
  std::printf("| world | objects | mean frame (us) | per object (ns) | worst frame (us) | worst / mean | "
              "frames that change the hierarchy (things made, moved, gone) | allocations in them | allocations in the others |\n");
  std::printf("| --- | --- | --- | --- | --- | --- | --- | --- | --- |\n");
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::max(1, std::atoi(argv[i])));
  if (sizes.empty()) sizes = {1, 10, 100};
  double basePerObject = 0.0;
  int baseCopies = 0;
  for (int copies : sizes) {
    bench::Result r;
    if (!bench::Run(copies, frames, r)) return 1;
    const double perObject = r.meanUs * 1000.0 / static_cast<double>(r.objects);
    if (baseCopies == 0) {
      baseCopies = copies;
      basePerObject = perObject;
    }
    std::printf("| %dx | %zu | %.1f | %.2f (%.2fx %dx) | %.1f | %.2f | %d | %llu | %llu |\n", copies, r.objects,
                r.meanUs, perObject, perObject / basePerObject, baseCopies, r.worstUs, r.worstUs / r.meanUs, r.eventFrames,
                static_cast<unsigned long long>(r.eventAllocs), static_cast<unsigned long long>(r.quietAllocs));
    std::fflush(stdout);
  }
  return 0;
}

// World 1 and copies of it 10 and 100 times its size, headless: the frame's cost per object, the worst
// frame against the mean, and heap allocations in frames where things happen (rooms produce, items fly,
// pick-ups are claimed) once the world is warm, beside how many objects those frames added: a copy
// made while none of its template is parked (the world growing) is new memory. The player taps start
// and walks in a circle, so the first copy's stations trade as in play; every copy's rooms produce.
// Times are the thread's CPU time.
//
// The worst frames are listed with their work: allocations, heap blocks and objects made. With
// `runs` above 1 each world is played again that many times (the same frames: the world is
// deterministic) and each frame's least time over the runs stands for its work, as a busy machine
// only ever adds time: a frame slow in every run is slow for what it does, one slow in a single run
// was the machine.
//
//   build/release/bench/bench_ScaledWorldBench [frames [largest copies: 1, 10 or 100 [runs]]]
//
// To profile chosen frames alone, start it under `perf record -D -1 --control fd:CTL,ACK` (or
// `perf stat`) with CB_PERF_CTL=CTL,ACK and CB_PERF_FRAMES=3,154,...: the first play of the largest
// world turns the counters on for just those frames (numbered as the lists below number them).
#include <algorithm>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>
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
#include "platform/visual/PoseCulling.h"

namespace cb::bench {
namespace {

constexpr float FRAME = 1.0f / 60.0f;

struct Frame {
  double us = 0.0;
  std::uint32_t allocs = 0, heapBlocks = 0;
  std::uint32_t pageFaults = 0;   // minor faults: new memory touched for the first time
  std::int32_t objectsAdded = 0;  // net: made less gone
  bool event = false;             // the hierarchy changed: things made, moved or gone
};

struct Result {
  int copies = 0;
  std::size_t objects = 0;
  double meanUs = 0.0, worstUs = 0.0;
  int eventFrames = 0;
  std::uint64_t eventAllocs = 0, quietAllocs = 0;
  std::size_t grownBy = 0;  // objects the event frames added, net (made less gone), where they grew
  std::uint32_t posed = 0, outOfView = 0;  // bodies whose parts were posed in the last frame, and those left
  std::size_t parked = 0;  // template copies parked or made ready at the end
  std::vector<Frame> frames;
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

// Minor page faults of this thread so far: each is the kernel handing over a page of memory the
// process touches for the first time, paid inside the frame that touches it.
std::uint64_t PageFaults() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return static_cast<std::uint64_t>(u.ru_minflt);
}

// This thread's CPU time in microseconds: a shared machine's other work does not count.
double ThreadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// Turns a perf session's counters on and off around chosen frames (see the top of the file).
class PerfWindow {
 public:
  PerfWindow() {
    const char* ctl = std::getenv("CB_PERF_CTL");
    const char* list = std::getenv("CB_PERF_FRAMES");
    if (!ctl || !list || std::sscanf(ctl, "%d,%d", &ctl_, &ack_) != 2) return;
    for (const char* at = list; *at;) {
      char* end = nullptr;
      const long f = std::strtol(at, &end, 10);
      if (end == at) break;
      frames_.push_back(static_cast<int>(f));
      at = *end ? end + 1 : end;
    }
  }
  bool Wants(int frame) const { return ctl_ >= 0 && std::find(frames_.begin(), frames_.end(), frame) != frames_.end(); }
  void Set(bool on) const {
    const char* cmd = on ? "enable\n" : "disable\n";
    (void)!write(ctl_, cmd, std::char_traits<char>::length(cmd));
    char ack[8];
    (void)!read(ack_, ack, sizeof ack);
  }

 private:
  int ctl_ = -1, ack_ = -1;
  std::vector<int> frames_;
};

bool Run(int copies, int frames, Result& out, const PerfWindow* perf = nullptr) {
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
  std::size_t objects = out.objects;
  out.frames.assign(static_cast<std::size_t>(frames), Frame{});
  // CB_ALLOC_TRACE_FRAME=N traces only the Nth measured frame (each world, first play).
  const char* traced = std::getenv("CB_ALLOC_TRACE_FRAME");
  const int tracedFrame = traced ? std::atoi(traced) : -1;
  TraceAllocations(tracedFrame < 0);
  for (int i = 0; i < frames; ++i, ++frame) {
    if (tracedFrame >= 0) TraceAllocations(i == tracedFrame);
    Steer(world, frame);
    const std::uint64_t structureBefore = world.structureVersion();
    const std::uint64_t allocsBefore = AllocationCount();
    const std::uint64_t blocksBefore = HeapBlockCount();
    const std::uint64_t faultsBefore = PageFaults();
    const bool profiled = perf && perf->Wants(i);
    if (profiled) perf->Set(true);
    const double t0 = ThreadMicros();
    world.Step(FRAME);
    const double us = ThreadMicros() - t0;
    if (profiled) perf->Set(false);
    const std::uint64_t faults = PageFaults() - faultsBefore;
    const std::uint64_t allocs = AllocationCount() - allocsBefore;
    Frame& f = out.frames[static_cast<std::size_t>(i)];
    f.us = us;
    f.allocs = static_cast<std::uint32_t>(allocs);
    f.heapBlocks = static_cast<std::uint32_t>(HeapBlockCount() - blocksBefore);
    f.pageFaults = static_cast<std::uint32_t>(faults);
    total += us;
    out.worstUs = std::max(out.worstUs, us);
    if (world.structureVersion() != structureBefore) {
      f.event = true;
      ++out.eventFrames;
      out.eventAllocs += allocs;
      const std::size_t now = world.objectCount();  // outside the timed part
      f.objectsAdded = static_cast<std::int32_t>(now) - static_cast<std::int32_t>(objects);
      if (now > objects) out.grownBy += now - objects;
      objects = now;
    } else {
      out.quietAllocs += allocs;
    }
  }
  TraceAllocations(false);
  out.meanUs = total / frames;
  out.parked = world.parkedCopies();
  out.posed = world.GetSystem<PoseCulling>().madeLastFrame();
  out.outOfView = world.GetSystem<PoseCulling>().culledLastFrame();
  return true;
}

// The slowest frames by `us` (a time per frame), each with what it did, and the mean of frames in
// which things happened beside the quiet ones'.
void PrintWorst(const char* label, const Result& r, const std::vector<double>& us) {
  const std::size_t n = us.size();
  double mean = 0.0, eventSum = 0.0, quietSum = 0.0;
  int events = 0;
  for (std::size_t i = 0; i < n; ++i) {
    mean += us[i];
    (r.frames[i].event ? eventSum : quietSum) += us[i];
    events += r.frames[i].event ? 1 : 0;
  }
  mean /= static_cast<double>(n);
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  const std::size_t shown = std::min<std::size_t>(6, n);
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
                    [&us](std::size_t a, std::size_t b) { return us[a] > us[b]; });
  const int quiet = static_cast<int>(n) - events;
  std::printf("  %s: mean %.1f us; frames where things happened %.1f us (%d), quiet frames %.1f us (%d)\n", label, mean,
              events ? eventSum / events : 0.0, events, quiet ? quietSum / quiet : 0.0, quiet);
  for (std::size_t k = 0; k < shown; ++k) {
    const std::size_t i = order[k];
    const Frame& f = r.frames[i];
    std::printf("    frame %zu: %.1f us (%.2fx mean), %s, %u allocations, %u heap blocks, %u page faults, %+d objects\n", i,
                us[i], us[i] / mean, f.event ? "things happened" : "quiet", f.allocs, f.heapBlocks, f.pageFaults,
                f.objectsAdded);
  }
}

}  // namespace
}  // namespace cb::bench

int main(int argc, char** argv) {
  using namespace cb;
  const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 1200;
  const int largest = argc > 2 ? std::atoi(argv[2]) : 100;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
  Log::SetQuiet(true);
  RegisterGameTypes();
  std::printf("| world | objects | mean frame (us) | per object (ns) | worst frame (us) | worst / mean | "
              "frames that change the hierarchy (things made, moved, gone) | allocations in them | objects they added (net) | "
              "allocations in the others | bodies posed / out of view |\n");
  std::printf("| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |\n");
  double basePerObject = 0.0;
  const bench::PerfWindow perf;
  struct Worlds {
    bench::Result r;
    std::vector<double> first, least;
  };
  std::vector<Worlds> played;
  for (int copies : {1, 10, 100}) {
    if (copies > largest) break;
    bench::Result r;
    if (!bench::Run(copies, frames, r, copies == largest ? &perf : nullptr)) return 1;
    const double perObject = r.meanUs * 1000.0 / static_cast<double>(r.objects);
    if (copies == 1) basePerObject = perObject;
    std::printf("| %dx | %zu | %.1f | %.2f (%.2fx 1x) | %.1f | %.2f | %d | %llu | %zu | %llu | %u / %u |\n", copies,
                r.objects, r.meanUs, perObject, perObject / basePerObject, r.worstUs, r.worstUs / r.meanUs,
                r.eventFrames, static_cast<unsigned long long>(r.eventAllocs), r.grownBy,
                static_cast<unsigned long long>(r.quietAllocs), r.posed, r.outOfView);
    std::fflush(stdout);
    Worlds w{std::move(r), {}, {}};
    for (const bench::Frame& f : w.r.frames) w.first.push_back(f.us);
    w.least = w.first;
    for (int k = 1; k < runs; ++k) {
      bench::Result again;
      if (!bench::Run(copies, frames, again)) return 1;
      for (std::size_t i = 0; i < w.least.size(); ++i) w.least[i] = std::min(w.least[i], again.frames[i].us);
    }
    played.push_back(std::move(w));
  }
  for (const Worlds& w : played) {
    std::printf("\n%dx, the worst frames of the first run (%zu template copies parked or ready at the end):\n",
                w.r.copies, w.r.parked);
    bench::PrintWorst("first run", w.r, w.first);
    if (runs > 1) {
      std::printf("%dx, each frame's least time over %d runs (what the frames do):\n", w.r.copies, runs);
      bench::PrintWorst("least of the runs", w.r, w.least);
    }
  }
  return 0;
}

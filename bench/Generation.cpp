// Generation at the scale of large layouts, end to end through the loaded
// library: a synthetic die layout of 10,000 to 1,000,000 elements posted the
// way a host posts it (GenerationHarness.h), beside two plain loops that
// write the same NC text into one buffer: one with snprintf, one with
// std::to_chars and plain copies (the cost of the bytes themselves).
//
// Counters of BM_Generation:
//   items_per_second  elements per second, end to end (tuning, elements,
//                     Qmr_End, every entry read and freed)
//   bytes_per_second  NC text per second
//   ns_per_elem       time per element (mean of the jobs)
//   x_reference       the median over pairs of (time of a job / time of the
//                     snprintf loop run with it): each job is followed by a
//                     run of each reference loop on the same layout, in
//                     turns (snprintf first, then to_chars first), so all
//                     three see the same load of the machine
//   x_ref_min/max     the smallest and the largest ratio of a pair
//   x_ref_q1/q3       the quartiles of the ratios
//   x_tochars, x_tc_min/q1/q3/max
//                     the same for the to_chars loop
//   pairs             how many pairs the ratios are of
//   peak_heap_MB      peak of live heap bytes during one job, above what was
//                     live before it (a counting allocator: malloc and its
//                     kin are interposed in this process, so the library's
//                     allocations and the host's BSTRs are all counted)
//   x_text_geom       peak_heap / (NC text bytes + geometry bytes), the
//                     geometry counted as the bytes of the host's arguments
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "GenerationHarness.h"

// ---- Counting allocator

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t n, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

// Live and peak heap bytes. Benchmarks run on one thread; loads and stores
// are relaxed and not read-modify-write, so counting costs a few moves.
std::atomic<size_t> g_live{0};
std::atomic<size_t> g_peak{0};

inline void Count(void* p) {
  if (!p) return;
  const size_t live = g_live.load(std::memory_order_relaxed) + malloc_usable_size(p);
  g_live.store(live, std::memory_order_relaxed);
  if (live > g_peak.load(std::memory_order_relaxed)) g_peak.store(live, std::memory_order_relaxed);
}

inline void Uncount(void* p) {
  if (!p) return;
  const size_t n = malloc_usable_size(p);
  const size_t live = g_live.load(std::memory_order_relaxed);
  g_live.store(live >= n ? live - n : 0, std::memory_order_relaxed);
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
  void* p = __libc_malloc(size);
  Count(p);
  return p;
}

void* calloc(size_t n, size_t size) {
  void* p = __libc_calloc(n, size);
  Count(p);
  return p;
}

void* realloc(void* old, size_t size) {
  Uncount(old);
  void* p = __libc_realloc(old, size);
  if (p)
    Count(p);
  else if (old && size)
    Count(old);  // failed: the old block is still live
  return p;
}

void free(void* p) {
  Uncount(p);
  __libc_free(p);
}

void* memalign(size_t alignment, size_t size) {
  void* p = __libc_memalign(alignment, size);
  Count(p);
  return p;
}

void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, size_t alignment, size_t size) {
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  Count(p);
  *out = p;
  return 0;
}

}  // extern "C"

namespace {

using qmrbench::Layout;

const qmrbench::Api& Library() {
  const qmrbench::Api& api = qmrbench::LoadApi(QMR_LIBRARY_PATH);
  if (!api.ok()) {
    std::fprintf(stderr, "cannot use %s: missing %s\n", QMR_LIBRARY_PATH, api.missing.c_str());
    std::exit(1);
  }
  return api;
}

const std::vector<std::wstring>& Tuning() {
  static const std::vector<std::wstring> lines = [] {
    const std::string path = qmrbench::TuningPath(QMR_SOURCE_DIR);
    std::vector<std::wstring> l = qmrbench::ReadTuningLines(path);
    if (l.empty()) {
      std::fprintf(stderr, "cannot read the tuning %s\n", path.c_str());
      std::exit(1);
    }
    std::fprintf(stderr, "tuning: %s\n", path.c_str());
    return l;
  }();
  return lines;
}

// One layout per size, made once, outside every timing.
const Layout& LayoutOf(long n) {
  static std::map<long, Layout> layouts;
  auto it = layouts.find(n);
  if (it == layouts.end()) it = layouts.emplace(n, qmrbench::MakeLayout(n)).first;
  return it->second;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The value at fraction q of sorted values, between neighbours.
double Quantile(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0.0;
  const double at = q * static_cast<double>(sorted.size() - 1);
  const size_t i = static_cast<size_t>(at);
  if (i + 1 >= sorted.size()) return sorted.back();
  return sorted[i] + (sorted[i + 1] - sorted[i]) * (at - static_cast<double>(i));
}

void BM_Generation(benchmark::State& state) {
  const qmrbench::Api& api = Library();
  const long n = state.range(0);
  const Layout& layout = LayoutOf(n);
  const std::vector<std::wstring>& tuning = Tuning();

  qmrbench::PostResult r;
  std::string ref, fast;
  double total = 0.0;
  std::vector<double> ratios, fastRatios;
  auto timed = [](auto&& f) {
    const auto t = std::chrono::steady_clock::now();
    f();
    return Seconds(std::chrono::steady_clock::now() - t);
  };
  auto snprintfLoop = [&] {
    qmrbench::WriteReference(layout, ref);
    benchmark::DoNotOptimize(ref.data());
  };
  auto toCharsLoop = [&] {
    qmrbench::WriteFastReference(layout, fast);
    benchmark::DoNotOptimize(fast.data());
  };
  bool snprintfFirst = true;
  for (auto _ : state) {
    const double job = timed([&] { r = qmrbench::PostLayout(api, tuning, layout); });
    benchmark::DoNotOptimize(r.checksum);
    state.SetIterationTime(job);
    total += job;
    // Both reference loops at once after the job, outside the job's time.
    double a, b;
    if (snprintfFirst) {
      a = timed(snprintfLoop);
      b = timed(toCharsLoop);
    } else {
      b = timed(toCharsLoop);
      a = timed(snprintfLoop);
    }
    snprintfFirst = !snprintfFirst;
    ratios.push_back(job / a);
    fastRatios.push_back(job / b);
  }
  const double perJob = total / static_cast<double>(state.iterations());
  if (ref != fast) state.SkipWithError("the two reference loops wrote different texts");

  // One more job, untimed, for the peak of the heap.
  ref = std::string();
  fast = std::string();
  malloc_trim(0);
  const size_t base = g_live.load(std::memory_order_relaxed);
  g_peak.store(base, std::memory_order_relaxed);
  const qmrbench::PostResult m = qmrbench::PostLayout(api, tuning, layout);
  const double peak = static_cast<double>(g_peak.load(std::memory_order_relaxed) - base);
  if (m.checksum != r.checksum) state.SkipWithError("two jobs on the same layout wrote different programs");

  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(r.bytes));
  state.counters["ns_per_elem"] = perJob * 1e9 / static_cast<double>(n);
  auto spread = [&state](std::vector<double>& v, const std::string& median, const std::string& tag) {
    std::sort(v.begin(), v.end());
    state.counters[median] = Quantile(v, 0.5);
    state.counters[tag + "_min"] = v.empty() ? 0.0 : v.front();
    state.counters[tag + "_q1"] = Quantile(v, 0.25);
    state.counters[tag + "_q3"] = Quantile(v, 0.75);
    state.counters[tag + "_max"] = v.empty() ? 0.0 : v.back();
  };
  spread(ratios, "x_reference", "x_ref");
  spread(fastRatios, "x_tochars", "x_tc");
  state.counters["pairs"] = static_cast<double>(ratios.size());
  state.counters["out_MB"] = static_cast<double>(r.bytes) / 1e6;
  state.counters["geom_MB"] = static_cast<double>(layout.geometryBytes) / 1e6;
  state.counters["peak_heap_MB"] = peak / 1e6;
  state.counters["x_text_geom"] = peak / static_cast<double>(r.bytes + layout.geometryBytes);
  state.counters["blocks"] = static_cast<double>(r.entries);
}

template <size_t (*Write)(const Layout&, std::string&)>
void ReferenceLoop(benchmark::State& state) {
  const long n = state.range(0);
  const Layout& layout = LayoutOf(n);
  std::string buf;
  size_t bytes = 0;
  double total = 0.0;
  for (auto _ : state) {
    const auto t = std::chrono::steady_clock::now();
    bytes = Write(layout, buf);
    benchmark::DoNotOptimize(buf.data());
    total += Seconds(std::chrono::steady_clock::now() - t);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
  state.counters["out_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["ns_per_elem"] = total * 1e9 / static_cast<double>(state.iterations() * n);
}

void BM_Reference(benchmark::State& state) { ReferenceLoop<qmrbench::WriteReference>(state); }
void BM_ToCharsReference(benchmark::State& state) { ReferenceLoop<qmrbench::WriteFastReference>(state); }

}  // namespace

// Enough pairs at every size for a median and quartiles that a rerun
// reproduces; --benchmark_repetitions repeats the whole set.
BENCHMARK(BM_Generation)->Arg(10000)->Iterations(41)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Generation)->Arg(100000)->Iterations(15)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Generation)->Arg(1000000)->Iterations(7)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Reference)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToCharsReference)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

// A generation whose memory runs out at any one allocation leaves no part of
// a program behind: its output is the message alone, and the next generation
// on the same manager is whole again. The allocation functions of this
// program count what is live, so the memory a refused job takes is measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "generator/TavrinMgr.h"
#include "generator/state/DebugMgr.h"

namespace {

// Allocations left before the one that fails; negative: none fails.
std::atomic<long long> g_failIn{-1};
std::atomic<long long> g_allocations{0};
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

// Every block carries its size in front, at the alignment asked for.
void* Allocate(std::size_t n, std::size_t align) {
  if (g_failIn.load() >= 0 && g_failIn.fetch_sub(1) == 0) throw std::bad_alloc();
  const std::size_t head = std::max<std::size_t>(align, 16);
  void* block = nullptr;
  if (posix_memalign(&block, head, head + n) != 0) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = n;
  ++g_allocations;
  const long long live = g_live += static_cast<long long>(n);
  long long peak = g_peak.load();
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return static_cast<char*>(block) + head;
}

void Release(void* p, std::size_t align) noexcept {
  if (!p) return;
  char* block = static_cast<char*>(p) - std::max<std::size_t>(align, 16);
  g_live -= static_cast<long long>(*reinterpret_cast<std::size_t*>(block));
  std::free(block);
}

}  // namespace

void* operator new(std::size_t n) { return Allocate(n, 16); }
void* operator new[](std::size_t n) { return Allocate(n, 16); }
void* operator new(std::size_t n, std::align_val_t a) { return Allocate(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return Allocate(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n, 16);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n, 16);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { Release(p, 16); }
void operator delete[](void* p) noexcept { Release(p, 16); }
void operator delete(void* p, std::size_t) noexcept { Release(p, 16); }
void operator delete[](void* p, std::size_t) noexcept { Release(p, 16); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p, 16); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p, 16); }
void operator delete(void* p, std::align_val_t a) noexcept { Release(p, static_cast<std::size_t>(a)); }
void operator delete[](void* p, std::align_val_t a) noexcept { Release(p, static_cast<std::size_t>(a)); }
void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { Release(p, static_cast<std::size_t>(a)); }
void operator delete[](void* p, std::size_t, std::align_val_t a) noexcept { Release(p, static_cast<std::size_t>(a)); }

namespace {

const std::string kTuning = std::string(QMR_TEST_DATA_DIR) + "/golden/include-placement/tuning.tun";

// A small job that reaches much of the generator: lines, arcs, a text,
// placements nested and turned, messages in the output.
void BuildJob(CTavrinMgr& mgr) {
  ASSERT_TRUE(gentest::LoadTuningFile(mgr, kTuning));
  mgr.m_opts.SetBool("bErrorsAsComments", TRUE);
  mgr.m_opts.SetText("sOpenComment", "(", TEXTKIND_PLAIN);
  mgr.m_opts.SetText("sCloseComment", ")", TEXTKIND_PLAIN);
  gentest::SetTemplate(mgr, "Text_", {"(TEXT <@Nmae>)"});
  mgr.m_geom.StartMain("MAIN", 0, 0, 0, 0);
  mgr.m_geom.AddLine(1, 0, 0, 0, 0, 10, 0, 0, 0);
  mgr.m_geom.AddArc(1, 0, 0, 10, 0, 20, 10, 10, 10, 10, 0, 0);
  mgr.m_geom.AddText(1, 0, 5, 5, 0, 0, 1, 0, 0, 1, 3, "LABEL");
  mgr.m_geom.AddInclude("A", 100, 0, 0, 0, 0.5, 0, 0);
  mgr.m_geom.AddInclude("A", 200, 0, 0, 0, 0, 1, 0);
  mgr.m_geom.StartSub("A", 0, 0, 0, 0);
  mgr.m_geom.AddLine(1, 0, 0, 1, 1, 5, 1, 0, 0);
  mgr.m_geom.AddInclude("B", 10, 0, 0, 0, 1.0, 0, 0);
  mgr.m_geom.StartSub("B", 0, 0, 0, 0);
  mgr.m_geom.AddArc(1, 0, 0, 0, 0, 2, 2, 0, 2, -2, 0, 0);
}

const std::vector<std::vector<std::string>> kFailed = {
    {"(ERROR: The generation could not finish (out of memory).  Nothing written.)\r\n"}};

TEST(AllocFailure, AnyAllocationOfAGenerationFailingLeavesOnlyTheMessage) {
  // Called, in place, and called in file segments of a few blocks each.
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    CTavrinMgr mgr;
    BuildJob(mgr);
    mgr.m_opts.SetBool("bUseSubs", way != 1);
    mgr.m_opts.SetBool("bUseFileSeg", way == 2);
    mgr.m_opts.SetInt("nMaxBytes", 60);
    // The whole program, twice, and the allocations of one generation.
    const std::vector<std::vector<std::string>> whole = (mgr.GenerateOutput(), gentest::TakeBuffers(mgr));
    ASSERT_GT(whole[0].size(), way == 2 ? 3u : 10u);
    ASSERT_EQ(whole.size() > 1, way == 2);
    const long long before = g_allocations.load();
    mgr.GenerateOutput();
    const long long count = g_allocations.load() - before;
    ASSERT_EQ(gentest::TakeBuffers(mgr), whole);
    ASSERT_GT(count, 50);

    const long long step = std::max(1LL, count / 2000);
    long long failures = 0, runs = 0;
    for (long long k = 0; k < count; k += step) {
      SCOPED_TRACE(k);
      g_failIn = k;
      mgr.GenerateOutput();
      const bool failed = g_failIn.load() < 0;
      g_failIn = -1;
      ++runs;
      // What earlier generations left in memos is not made again: one may
      // take fewer allocations than the measured one, and then none fails.
      if (!failed) {
        ASSERT_EQ(gentest::TakeBuffers(mgr), whole);
        continue;
      }
      ++failures;
      ASSERT_EQ(gentest::TakeBuffers(mgr), kFailed);
      ASSERT_EQ(gentest::DebugTexts(mgr, DEBUG_MESSAGE),
                std::vector<std::string>{"ERROR: The generation could not finish (out of memory).  Nothing written."});
      ASSERT_EQ(mgr.m_nExpandDepth, 0);
      // The next generation is whole again.
      mgr.GenerateOutput();
      ASSERT_EQ(gentest::TakeBuffers(mgr), whole);
    }
    EXPECT_GT(failures, runs * 9 / 10);
  }
}

TEST(AllocFailure, DoublingPlacementsAreRefusedInAFewKilobytes) {
  CTavrinMgr mgr;
  ASSERT_TRUE(gentest::LoadTuningFile(mgr, kTuning));
  mgr.m_opts.SetBool("bUseSubs", FALSE);
  gentest::AddDoublingChain(mgr, 40, [](int, int) { return 0.0; });
  const long long live = g_live.load();
  g_peak = live;
  mgr.GenerateOutput();
  EXPECT_LT(g_peak.load() - live, 1024 * 1024);
  const std::vector<std::vector<std::string>> out = gentest::TakeBuffers(mgr);
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(out[0].size(), 1u);
  EXPECT_EQ(out[0][0].rfind("ERROR: Written in place, the placements ask for 2,199,023,255,550 elements", 0), 0u);
}

}  // namespace

// SetCurItems takes copies it made already when asked for the same elements
// again: whatever the order of the requests, the held copies and the
// transform are those a fresh controller state makes for the same request.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "generator/geometry/NCData.h"
#include "generator/geometry/Trans.h"
#include "generator/state/ControllerState.h"
#include "tuning/TavrinOpts.h"
#include "tuning/Vocabulary.h"

namespace {

bool Same(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// Held copies equal in every field, the transformed arc fields included.
::testing::AssertionResult SameHeld(const CNCGeomItem& a, const CNCGeomItem& b) {
  if (a.IsEmpty() != b.IsEmpty()) return ::testing::AssertionFailure() << "one holder is empty";
  if (a.IsEmpty()) return ::testing::AssertionSuccess();
  const CNCData& x = a.Get();
  const CNCData& y = b.Get();
  if (!x.IsSameElement(y)) return ::testing::AssertionFailure() << "elements differ";
  if (const auto* ax = dynamic_cast<const CNCArcData*>(&x)) {
    const auto* ay = dynamic_cast<const CNCArcData*>(&y);
    if (!Same(ax->m_dOutEndX, ay->m_dOutEndX) || !Same(ax->m_dOutEndY, ay->m_dOutEndY) ||
        !Same(ax->m_dRatioX, ay->m_dRatioX) || !Same(ax->m_dRatioY, ay->m_dRatioY))
      return ::testing::AssertionFailure() << "transformed arc fields differ";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameTrans(const CTrans& a, const CTrans& b) {
  if (Same(a.m_dOffX, b.m_dOffX) && Same(a.m_dOffY, b.m_dOffY) && Same(a.m_dScale, b.m_dScale) &&
      Same(a.m_dScaleX, b.m_dScaleX) && Same(a.m_dScaleY, b.m_dScaleY) && Same(a.m_dAngle, b.m_dAngle) &&
      a.m_bMirrorX == b.m_bMirrorX && a.m_bMirrorY == b.m_bMirrorY && a.m_nDecX == b.m_nDecX &&
      a.m_nDecY == b.m_nDecY && a.m_bRotateFirst == b.m_bRotateFirst && a.m_bLengthUsesX == b.m_bLengthUsesX)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "transforms differ";
}

struct Fixture {
  std::vector<std::unique_ptr<CNCData>> elems;
  std::vector<CTrans> transforms;
};

Fixture MakeFixture() {
  Fixture f;
  f.elems.push_back(std::make_unique<CNCLineData>(1, 0, 0.5, 0.0, 0.0, 10.0, 0.0, 0.0, 0));
  f.elems.push_back(std::make_unique<CNCArcData>(1, 0, 0.0, 10.0, 0.0, 20.0, 0.0, 15.0, 0.0, 5.0, 0.0, 0));
  f.elems.push_back(std::make_unique<CNCArcData>(2, 0, 0.0, 20.0, 0.0, 20.0, 0.0, 25.0, 0.0, -5.0, 0.0, 0));
  f.elems.push_back(std::make_unique<CNCLineData>(2, 0, 0.0, 20.0, 0.0, 20.0, 7.25, 1.0, 2));
  f.elems.push_back(std::make_unique<CNCIncludeData>("Sub", 3.0, 4.0, 0.0, 0.0, 1.5, 0, 1));
  f.elems.push_back(std::make_unique<CNCTextData>(1, 0, 1, 2, 3, 4, 5, 0.5, 0, 0, 2.5, "ABC"));
  // Equal in value to element 0, at another address.
  f.elems.push_back(std::make_unique<CNCLineData>(1, 0, 0.5, 0.0, 0.0, 10.0, 0.0, 0.0, 0));
  // Differs from element 0 only in the sign of a zero.
  f.elems.push_back(std::make_unique<CNCLineData>(1, 0, 0.5, -0.0, 0.0, 10.0, 0.0, 0.0, 0));
  CTrans t;
  f.transforms.push_back(t);
  t.m_dAngle = 0.5;
  t.m_dOffX = 100.0;
  t.m_nDecX = 3;
  t.m_nDecY = 3;
  f.transforms.push_back(t);
  t.m_bMirrorX = TRUE;
  f.transforms.push_back(t);
  t.m_dScaleY = 2.0;
  f.transforms.push_back(t);
  return f;
}

TEST(CurItemsMemo, RandomRequestsHoldWhatAFreshStateHolds) {
  Fixture f = MakeFixture();
  CTavrinOpts opts;
  opts.SetInt(KEY_nNumOfTools, 2);
  opts.SetBool("T1_ToolOff_bUse", TRUE);
  opts.SetReal("T1_ToolOff_rAxis1MM", 0.25);
  CTavrinOpts::CMemoScope scope(opts);

  std::mt19937 rng(5);
  CNCControllerState state;
  const int n = static_cast<int>(f.elems.size());
  int ci = 0, ni = 1, ti = 0;
  for (int step = 0; step < 4000; ++step) {
    // Mostly the patterns of a generation: the same pair again, or a shift
    // by one element; sometimes anything.
    switch (rng() % 6) {
      case 0:
      case 1:
        break;
      case 2:
      case 3:
        ci = ni;
        ni = static_cast<int>(rng() % (n + 1)) - 1;
        break;
      case 4:
        ti = static_cast<int>(rng() % f.transforms.size());
        break;
      default:
        ci = static_cast<int>(rng() % (n + 1)) - 1;
        ni = static_cast<int>(rng() % (n + 1)) - 1;
        break;
    }
    if (rng() % 50 == 0) opts.SetReal("T1_ToolOff_rAxis1MM", 0.25 * static_cast<double>(rng() % 4));
    if (rng() % 40 == 0) state.m_curItem.SetData(f.elems[rng() % n].get());
    if (rng() % 40 == 0) state.SetTrans(f.transforms[rng() % f.transforms.size()]);

    const CNCData* cur = ci < 0 ? nullptr : f.elems[static_cast<size_t>(ci)].get();
    const CNCData* next = ni < 0 ? nullptr : f.elems[static_cast<size_t>(ni)].get();
    // Now and then a held copy itself is handed in, as element output does.
    if (rng() % 30 == 0 && !state.m_curItem.IsEmpty()) cur = state.m_curItem.m_pData.get();
    if (rng() % 30 == 0 && !state.m_nextItem.IsEmpty()) next = state.m_nextItem.m_pData.get();

    CNCControllerState fresh;
    fresh.SetCurItems(&opts, cur, next, f.transforms[static_cast<size_t>(ti)]);
    state.SetCurItems(&opts, cur, next, f.transforms[static_cast<size_t>(ti)]);
    ASSERT_TRUE(SameHeld(state.m_curItem, fresh.m_curItem)) << "step " << step;
    ASSERT_TRUE(SameHeld(state.m_nextItem, fresh.m_nextItem)) << "step " << step;
    ASSERT_TRUE(SameTrans(state.m_trans, fresh.m_trans)) << "step " << step;
  }
}

TEST(CurItemsMemo, AnElementChangedAtTheSameAddressIsTransformedAgain) {
  CNCControllerState state;
  CTrans t;
  CNCLineData a(1, 0, 0.0, 0.0, 0.0, 10.0, 0.0, 0.0, 0);
  CNCLineData b(1, 0, 0.0, 10.0, 0.0, 20.0, 0.0, 0.0, 0);
  state.SetCurItems(nullptr, &a, &b, t);
  b.m_dEndX = 30.0;  // the next element changes in place
  state.SetCurItems(nullptr, &b, nullptr, t);
  EXPECT_EQ(state.m_curItem->GetEndX(), 30.0);
  a.m_dEndY = 5.0;
  state.SetCurItems(nullptr, &a, nullptr, t);
  state.SetCurItems(nullptr, &a, nullptr, t);
  EXPECT_EQ(state.m_curItem->GetEndY(), 5.0);
  a.m_dEndY = 6.0;
  state.SetCurItems(nullptr, &a, nullptr, t);
  EXPECT_EQ(state.m_curItem->GetEndY(), 6.0);
}

}  // namespace

namespace {

// Requests as a placement makes them: the element and its successor, points
// of its own in between, then the successor as the current element; between
// them the transform, the tuning or the successor itself may change.
TEST(CurItemsMemo, RequestsAroundPlacementsHoldWhatAFreshStateHolds) {
  Fixture f = MakeFixture();
  CTavrinOpts opts;
  opts.SetInt(KEY_nNumOfTools, 2);
  opts.SetBool("T1_ToolOff_bUse", TRUE);
  opts.SetReal("T1_ToolOff_rAxis1MM", 0.25);
  CTavrinOpts::CMemoScope scope(opts);

  std::mt19937 rng(11);
  CNCControllerState state;
  const int n = static_cast<int>(f.elems.size());
  for (int step = 0; step < 3000; ++step) {
    const int a = static_cast<int>(rng() % n), b = static_cast<int>(rng() % n), c = static_cast<int>(rng() % n);
    const CTrans& t = f.transforms[rng() % f.transforms.size()];
    const CTrans& t2 = rng() % 4 == 0 ? f.transforms[rng() % f.transforms.size()] : t;
    auto ask = [&](const CNCData* cur, const CNCData* next, const CTrans& tr) {
      CNCControllerState fresh;
      fresh.SetCurItems(&opts, cur, next, tr);
      state.SetCurItems(&opts, cur, next, tr);
      ASSERT_TRUE(SameHeld(state.m_curItem, fresh.m_curItem)) << "step " << step;
      ASSERT_TRUE(SameHeld(state.m_nextItem, fresh.m_nextItem)) << "step " << step;
      ASSERT_TRUE(SameTrans(state.m_trans, fresh.m_trans)) << "step " << step;
    };
    ASSERT_NO_FATAL_FAILURE(ask(f.elems[a].get(), f.elems[b].get(), t));
    CNCIncludeData callPt("Sub", 1.0 * step, 2.0, 0.0, 0.0, 0.5, 0, 0);
    ASSERT_NO_FATAL_FAILURE(ask(&callPt, nullptr, t2));
    if (rng() % 3 == 0) {
      CNCLineData other(1, 0, 0.0, 3.0, 4.0, 5.0, 6.0, 0.0, 0);
      ASSERT_NO_FATAL_FAILURE(ask(&other, rng() % 2 ? nullptr : f.elems[c].get(), state.m_trans));
    }
    if (rng() % 10 == 0) opts.SetReal("T1_ToolOff_rAxis1MM", 0.25 * static_cast<double>(rng() % 4));
    // The successor changed in place, or handed in as a copy the state held.
    CNCData* succ = f.elems[b].get();
    double saved = 0.0;
    auto* line = dynamic_cast<CNCLineData*>(succ);
    const bool change = line != nullptr && rng() % 8 == 0;
    if (change) {
      saved = line->m_dEndY;
      line->m_dEndY += 1.0;
    }
    ASSERT_NO_FATAL_FAILURE(ask(succ, f.elems[c].get(), t));
    if (change) line->m_dEndY = saved;
  }
}

}  // namespace

// Item-by-item comparison of two stores, for round-trip tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "tuning/KVItemContainer.h"

namespace qmrtest {

// The type of a picks the branch, and b must cast to that same type. A mismatch in type or value
// returns nothing there and drops through to the failure at the end.
inline ::testing::AssertionResult ItemsEqual(const CString& key, const CKVItem* a, const CKVItem* b) {
  if (!a || !b) return ::testing::AssertionFailure() << key.c_str() << ": missing item";
  if (auto* x = dynamic_cast<const CBoolKVItem*>(a)) {
    auto* y = dynamic_cast<const CBoolKVItem*>(b);
    // Compared by truth, so a stored 1 and a stored 5 count as equal.
    if (y && (x->GetValue() != 0) == (y->GetValue() != 0)) return ::testing::AssertionSuccess();
  } else if (auto* x = dynamic_cast<const CIntKVItem*>(a)) {
    auto* y = dynamic_cast<const CIntKVItem*>(b);
    if (y && x->GetValue() == y->GetValue()) return ::testing::AssertionSuccess();
  } else if (auto* x = dynamic_cast<const CRealKVItem*>(a)) {
    auto* y = dynamic_cast<const CRealKVItem*>(b);
    // There is no tolerance: the values must match exactly. NaN never equals itself, so a pair of
    // NaNs needs its own test.
    if (y && (x->GetValue() == y->GetValue() || (std::isnan(x->GetValue()) && std::isnan(y->GetValue()))))
      return ::testing::AssertionSuccess();
  } else if (auto* x = dynamic_cast<const CTextKVItem*>(a)) {
    auto* y = dynamic_cast<const CTextKVItem*>(b);
    if (y && x->GetText() == y->GetText() && x->GetKind() == y->GetKind()) return ::testing::AssertionSuccess();
  } else if (auto* x = dynamic_cast<const CMultiLineKVItem*>(a)) {
    auto* y = dynamic_cast<const CMultiLineKVItem*>(b);
    if (y && x->Lines().size() == y->Lines().size()) {
      for (size_t i = 0; i < x->Lines().size(); ++i) {
        const auto& l = *x->Lines()[i];
        const auto& m = *y->Lines()[i];
        // The initial value counts only for NWORD_NINIT lines; on other line types a difference in
        // it is ignored.
        if (l.m_sText != m.m_sText || l.m_NWordInfo.m_nType != m.m_NWordInfo.m_nType ||
            (l.m_NWordInfo.m_nType == NWORD_NINIT && l.m_NWordInfo.m_nInitVal != m.m_NWordInfo.m_nInitVal))
          return ::testing::AssertionFailure() << key.c_str() << ": template line " << i << " differs";
      }
      return ::testing::AssertionSuccess();
    }
  }
  return ::testing::AssertionFailure() << key.c_str() << ": items differ (" << a->GetValueString().c_str() << " / "
                                       << b->GetValueString().c_str() << ")";
}

// Walking a alone is enough: with equal counts and every key of a found in b, b has no room for an
// extra key.
inline ::testing::AssertionResult StoresEqual(const CKVItemContainer& a, const CKVItemContainer& b) {
  if (a.GetCount() != b.GetCount())
    return ::testing::AssertionFailure() << "item counts differ: " << a.GetCount() << " vs " << b.GetCount();
  auto pos = a.GetStartPosition();
  CString key;
  while (pos) {
    const CKVItem* item = a.GetNextAssoc(pos, key);
    // If Lookup gives null, ItemsEqual reports the key as a missing item.
    auto r = ItemsEqual(key, item, b.Lookup(key));
    if (!r) return r;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace qmrtest

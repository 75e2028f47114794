// Tuning lines as the host sends them: every line of the input goes to the
// tuning's reader (run-time data definition first, then the typed items), in
// the mode the first byte chooses. The listing of what was read must read back
// to the same typed items.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "FuzzCommon.h"
#include "tuning/KVItemContainer.h"
#include "tuning/RunTimeDataDef.h"
#include "tuning/TavrinOpts.h"

namespace {

// Texts the line form writes in another spelling (control characters, the
// escapes themselves) do not come back unchanged; everything else must.
bool TextSurvivesListing(const CString& text) {
  for (char c : text.view())
    if (c == '\t' || c == '\r' || c == '\n' || c == '\b' || c == '!') return false;
  return true;
}

void CheckSameItem(const CString& key, const CKVItem* a, const CKVItem* b) {
  if (auto* ta = dynamic_cast<const CMultiLineKVItem*>(a)) {
    // A template without lines is written as two words and not read back.
    if (ta->Lines().empty()) {
      QMR_FUZZ_CHECK(b == nullptr, "an empty template came back");
      return;
    }
    auto* tb = dynamic_cast<const CMultiLineKVItem*>(b);
    QMR_FUZZ_CHECK(tb != nullptr, "a template did not come back as a template");
    QMR_FUZZ_CHECK(ta->Lines().size() == tb->Lines().size(), "a template came back with another line count");
    for (size_t i = 0; i < ta->Lines().size(); ++i) {
      const CTemplateLine& la = *ta->Lines()[i];
      const CTemplateLine& lb = *tb->Lines()[i];
      QMR_FUZZ_CHECK(la.m_NWordInfo.m_nType == lb.m_NWordInfo.m_nType, "a template line changed its tag");
      if (la.m_NWordInfo.m_nType == NWORD_NINIT)
        QMR_FUZZ_CHECK(la.m_NWordInfo.m_nInitVal == lb.m_NWordInfo.m_nInitVal, "a NINIT value changed");
      if (TextSurvivesListing(la.m_sText)) QMR_FUZZ_CHECK(la.m_sText == lb.m_sText, "a template line changed");
    }
    return;
  }
  QMR_FUZZ_CHECK(b != nullptr, "an item was lost by the listing");
  if (auto* ba = dynamic_cast<const CBoolKVItem*>(a)) {
    auto* bb = dynamic_cast<const CBoolKVItem*>(b);
    QMR_FUZZ_CHECK(bb != nullptr && (ba->GetValue() != 0) == (bb->GetValue() != 0), "a boolean changed");
  } else if (auto* ia = dynamic_cast<const CIntKVItem*>(a)) {
    auto* ib = dynamic_cast<const CIntKVItem*>(b);
    QMR_FUZZ_CHECK(ib != nullptr && ia->GetValue() == ib->GetValue(), "an integer changed");
  } else if (auto* ra = dynamic_cast<const CRealKVItem*>(a)) {
    auto* rb = dynamic_cast<const CRealKVItem*>(b);
    QMR_FUZZ_CHECK(rb != nullptr, "a real changed its kind");
    const double x = ra->GetValue(), y = rb->GetValue();
    // Nine decimals are written.
    if (std::isfinite(x)) QMR_FUZZ_CHECK(std::fabs(x - y) <= 5.1e-10 + 1e-15 * std::fabs(x), "a real changed");
  } else if (auto* xa = dynamic_cast<const CTextKVItem*>(a)) {
    auto* xb = dynamic_cast<const CTextKVItem*>(b);
    QMR_FUZZ_CHECK(xb != nullptr && xa->GetKind() == xb->GetKind(), "a text changed its kind");
    if (TextSurvivesListing(xa->GetText())) QMR_FUZZ_CHECK(xa->GetText() == xb->GetText(), "a text changed");
  }
  (void)key;
}

void CheckListingReadsBack(const CTavrinOpts& opts, WORD mode) {
  CStringList listing;
  opts.WriteLines(listing);
  CTavrinOpts back;
  for (const CString& line : listing) back.ParseTuneLine(line, mode);
  int expected = 0, emptyTemplates = 0;
  CString key;
  for (auto pos = opts.GetStartPosition(); pos;) {
    const CKVItem* item = opts.GetNextAssoc(pos, key);
    CheckSameItem(key, item, back.Lookup(key));
    auto* t = dynamic_cast<const CMultiLineKVItem*>(item);
    if (!t || !t->Lines().empty())
      ++expected;
    else
      ++emptyTemplates;
  }
  QMR_FUZZ_CHECK(back.GetCount() == expected, "the listing read back holds other items");

  // Listed again, only the empty templates are missing.
  CStringList again;
  back.WriteLines(again);
  QMR_FUZZ_CHECK(again.size() + static_cast<size_t>(emptyTemplates) == listing.size(),
                 "a second listing has another length");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // Mode 2: lines from the host; mode 3: the definition comes from a file.
  const WORD mode = (data[0] & 1) ? RTD_MODE_TUNING_IGNORE : RTD_MODE_TUNING;
  const CStringList lines = qmrfuzz::SplitLines(data + 1, size - 1);

  CTavrinOpts opts;
  CKVItemContainer plain;
  for (const CString& line : lines) {
    opts.ParseTuneLine(line, mode);
    plain.ParseLine(line);
  }
  CheckListingReadsBack(opts, mode);

  // The store's other operations on keys the input chose.
  CString first;
  if (auto pos = plain.GetStartPosition()) plain.GetNextAssoc(pos, first);
  CString key;
  for (auto pos = plain.GetStartPosition(); pos;) {
    const CKVItem* item = plain.GetNextAssoc(pos, key);
    (void)item->GetValueString();
    (void)plain.FormatItem(key, item);
  }
  CKVItemContainer copy;
  copy.Copy(&plain);
  QMR_FUZZ_CHECK(copy.GetCount() == plain.GetCount(), "a copy has another item count");
  if (!first.IsEmpty()) {
    const CString from = first.Left(1 + (data[0] >> 1) % 4);
    copy.CopyPrefixed(from, first);
    const CString prefix = first.Left(2);
    copy.RemoveKeysWithPrefix(prefix);
    for (auto pos = copy.GetStartPosition(); pos;) {
      copy.GetNextAssoc(pos, key);
      QMR_FUZZ_CHECK(!(key.GetLength() > prefix.GetLength() && key.Left(prefix.GetLength()) == prefix),
                     "a key with the removed prefix stayed");
    }
  }
  opts.RemoveAll();
  QMR_FUZZ_CHECK(opts.GetCount() == 0, "RemoveAll left items");
  return 0;
}

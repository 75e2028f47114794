// The record store's reader. With the first byte's low bit set, the rest of
// the input is the stored file of a record key as it lies on disk; otherwise
// its first line is the record's "Date" and the rest its "Data", stored the
// way a save stores them. Either way the record of last-used values is then
// loaded, chosen against a definition, written back and read again. The
// second byte picks a key name from the input for the name escaping checks.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCommon.h"
#include "platform/RecordStore.h"
#include "tuning/KVItemContainer.h"
#include "tuning/RTDRegistry.h"
#include "tuning/RunTimeDataDef.h"

namespace {

const char kPrefix[] = "Fuzz";
const char kDataSet[] = "Default";

qmr::RecordKey g_record;
std::string g_valuesFile;
CRunTimeDataDef g_def;

void CheckFolderName(const CString& name) {
  const std::string entry = qmr::RecordKeyFolderName(name);
  if (entry.empty()) return;
  QMR_FUZZ_CHECK(entry.find('/') == std::string::npos && entry.find('\0') == std::string::npos,
                 "a key name reaches outside its folder");
  QMR_FUZZ_CHECK(entry != "." && entry != ".." && entry.size() <= 255, "a key name is no folder entry");
  QMR_FUZZ_CHECK(entry.rfind("k.", 0) == 0 || entry.rfind("h.", 0) == 0, "a key folder without its mark");
  // Names differing only in ASCII case share the key.
  CString upper(name);
  upper.MakeUpper();
  QMR_FUZZ_CHECK(qmr::RecordKeyFolderName(upper) == entry, "case changes the key");
  // Opening without creating touches nothing.
  qmr::RecordKey k;
  g_record.OpenKey(name, k);
}

// Items that the line form writes so that they read back: all but the
// templates without lines.
int ListableCount(const CKVItemContainer& c) {
  int n = 0;
  CString key;
  for (auto pos = c.GetStartPosition(); pos;) {
    auto* t = dynamic_cast<const CMultiLineKVItem*>(c.GetNextAssoc(pos, key));
    if (!t || !t->Lines().empty()) ++n;
  }
  return n;
}

bool SameValues(const std::vector<qmr::RecordValue>& a, const std::vector<qmr::RecordValue>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].data != b[i].data) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qmrfuzz::UsePrivateStore();
  // The record the generation of job Fuzz with dataset Default reads.
  SaveRTDValuesToRegistry(MakeRTDRegistryName(kDataSet, kPrefix), nullptr);
  qmr::RecordKey user, software, maker, product;
  if (qmr::RecordKey::OpenCurrentUser(user) || user.OpenKey("Software", software) ||
      software.OpenKey("Velmor", maker) || maker.OpenKey("Quillset", product) ||
      product.OpenKey(MakeRTDRegistryName(kDataSet, kPrefix), g_record)) {
    std::fprintf(stderr, "cannot open the fuzz record\n");
    std::abort();
  }
  g_valuesFile = g_record.Folder() + "/values";
  for (const char* line :
       {"UPD 2009_12_14_17_05_09", "ROW TEXT Width", "ROW TEXT Hidden HIDE", "COL TEXT Value", "MSG TEXT Order",
        "MSG TEXT Secret HIDE", "DATASETDEF Default", "DSD Default TEXT RTD(1) 42",
        "DSD Default T_EXPR RTD(2) computed", "DSD Default TEXT RTD(1,1) 12.5", "DSD Default TEXT RTD(2,1) 7"})
    g_def.ParseLine(line, RTD_MODE_TUNING);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  if (data[0] & 1) {
    if (!qmrfuzz::WriteWholeFile(g_valuesFile, rest)) return 0;
  } else {
    const size_t lf = rest.find('\n');
    const std::string date = rest.substr(0, lf);
    const std::string text = lf == std::string::npos ? std::string() : rest.substr(lf + 1);
    g_record.SetValues({{"Date", qmr::REC_SZ, date}, {"Data", qmr::REC_MULTI_SZ, text}});
  }

  std::vector<qmr::RecordValue> stored;
  const long r = g_record.QueryAllValues(stored);

  CKVItemContainer values;
  CString date;
  // A record is found when its stored file reads whole; a garbled one
  // counts as none.
  const bool found = LoadRTDValuesFromRegistry(MakeRTDRegistryName(kDataSet, kPrefix), &values, date) != FALSE;
  QMR_FUZZ_CHECK(found == (r == qmr::REC_SUCCESS), found ? "a garbled record was found" : "a record was not found");
  QMR_FUZZ_CHECK(found || values.GetCount() == 0, "a record that was not found gave values");
  CKVItemContainer chosen;
  g_def.LoadDataSetValues(&chosen, kDataSet, kPrefix, CString());
  // Hidden references and computed defaults keep the dataset's text.
  CString text;
  QMR_FUZZ_CHECK(chosen.GetText("RTD(2)", text) && text == "computed", "a computed default was replaced");
  QMR_FUZZ_CHECK(chosen.GetText("RTD(2,1)", text) && text == "7", "a hidden default was replaced");

  // Writing one value keeps every other value of a readable file.
  if (r == qmr::REC_SUCCESS) {
    std::vector<qmr::RecordValue> expected = stored;
    bool replaced = false;
    for (auto& v : expected) {
      if (v.name.CompareNoCase("Extra") == 0) {
        v = {"Extra", qmr::REC_BINARY, rest.substr(0, 8)};
        replaced = true;
        break;
      }
    }
    if (!replaced) expected.push_back({"Extra", qmr::REC_BINARY, rest.substr(0, 8)});
    if (g_record.SetValue("Extra", qmr::REC_BINARY, rest.substr(0, 8)) == qmr::REC_SUCCESS) {
      std::vector<qmr::RecordValue> again;
      QMR_FUZZ_CHECK(g_record.QueryAllValues(again) == qmr::REC_SUCCESS, "a written record cannot be read");
      QMR_FUZZ_CHECK(SameValues(again, expected), "writing one value changed the others");
    }
  }

  // Saving what was loaded and loading it again gives the same lines.
  SaveRTDValuesToRegistry(MakeRTDRegistryName(kDataSet, kPrefix), &values);
  CKVItemContainer reloaded;
  CString date2;
  LoadRTDValuesFromRegistry(MakeRTDRegistryName(kDataSet, kPrefix), &reloaded, date2);
  QMR_FUZZ_CHECK(ListableCount(values) == reloaded.GetCount(), "a saved record read back with other values");

  // Key names: a piece of the input as a name.
  const size_t n = data[1] % (size - 1);
  CheckFolderName(CString(rest.substr(0, n)));
  return 0;
}

#include "RTDRegistry.h"

#include <vector>

#include "platform/MessageBox.h"
#include "platform/Time.h"
#include "tuning/RunTimeDataDef.h"

namespace {

constexpr char kDateValue[] = "Date";
constexpr char kDataValue[] = "Data";
const char* const kPath[] = {"Software", "Velmor", "Quillset"};

// {"a", "b"} becomes "a\r\nb\r\n"; an empty list becomes an empty text, which reads back as no
// lines.
std::string JoinLines(const CStringList& lines) {
  std::string s;
  for (const auto& line : lines) {
    s += line.str();
    s += "\r\n";
  }
  return s;
}

// Opens name below parent; with create, a missing key is created. Any other
// failure stops.
long OpenOrCreate(const qmr::RecordKey& parent, const CString& name, bool create, qmr::RecordKey& out) {
  long r = parent.OpenKey(name, out);
  if (r == qmr::REC_NOT_FOUND && create) r = parent.CreateKey(name, out);
  return r;
}

// The "Quillset" key, or false. "Software" must exist; the two below it are
// created when missing.
bool OpenProductKey(qmr::RecordKey& out) {
  qmr::RecordKey user, key;
  if (qmr::RecordKey::OpenCurrentUser(user) != qmr::REC_SUCCESS) return false;
  if (user.OpenKey(kPath[0], key) != qmr::REC_SUCCESS) return false;
  for (int i = 1; i < 3; ++i) {
    qmr::RecordKey next;
    if (OpenOrCreate(key, kPath[i], true, next) != qmr::REC_SUCCESS) return false;
    key = next;
  }
  // out is assigned only once the whole path is open, so a failure leaves the caller's key as it
  // was.
  out = key;
  return true;
}

}  // namespace

CString MakeRTDRegistryName(const CString& dataset, const CString& prefix) { return prefix + "-" + dataset; }

long ExchangeRegString(CString& value, const CString& valueName, const qmr::RecordKey& key, BOOL write) {
  if (write) return key.SetValue(valueName, qmr::REC_SZ, value.str());
  DWORD type = 0;
  std::string data;
  long r = key.QueryValue(valueName, &type, &data);
  if (r != qmr::REC_SUCCESS) return r;
  if (data.empty()) return qmr::REC_SUCCESS;
  // "ab\0cd" yields "ab". A text that begins with NUL is not empty by its count, so unlike an
  // empty one it does replace value, with "".
  size_t nul = data.find('\0');
  if (nul != std::string::npos) data.resize(nul);
  value = CString(std::move(data));
  return qmr::REC_SUCCESS;
}

long ExchangeRegStringList(CStringList& lines, const CString& valueName, const qmr::RecordKey& key, BOOL write) {
  if (write) return key.SetValue(valueName, qmr::REC_MULTI_SZ, JoinLines(lines));
  CString text;
  long r = ExchangeRegString(text, valueName, key, FALSE);
  if (r != qmr::REC_SUCCESS) return r;
  const std::string& s = text.str();
  size_t pos = 0;
  // "a\r\n\r\nb" gives "a", "" and "b". After a final CR LF, pos equals the size and the loop ends
  // without an extra empty line.
  while (pos < s.size()) {
    size_t crlf = s.find("\r\n", pos);
    if (crlf == std::string::npos) {
      lines.emplace_back(s.substr(pos));
      break;
    }
    lines.emplace_back(s.substr(pos, crlf - pos));
    pos = crlf + 2;
  }
  return qmr::REC_SUCCESS;
}

void SaveRTDValuesToRegistry(const CString& recordName, const CKVItemContainer* values) {
  CStringList lines;
  // A null container still produces a record, with the current time and no lines.
  if (values) values->WriteLines(lines);
  qmr::RecordKey product, record;
  if (!OpenProductKey(product)) return;
  // One replacement for both values, and a new record made together with
  // them: an interrupted save leaves the old record (or none) or the new one.
  std::vector<qmr::RecordValue> both{
      {kDateValue, qmr::REC_SZ, FormatTimeStamp(CTime::GetCurrentTime()).str()},
      {kDataValue, qmr::REC_MULTI_SZ, JoinLines(lines)},
  };
  product.CreateKeyWithValues(recordName, both, record);
}

BOOL LoadRTDValuesFromRegistry(const CString& recordName, CKVItemContainer* values, CString& date) {
  if (values) values->RemoveAll();
  qmr::RecordKey product, record;
  if (!OpenProductKey(product)) return FALSE;
  if (product.OpenKey(recordName, record) != qmr::REC_SUCCESS) return FALSE;
  // A record that cannot be read whole (garbled, too large, not a file)
  // counts as none: its values and its date are not to be trusted. A record
  // without a date still counts.
  const long read = ExchangeRegString(date, kDateValue, record, FALSE);
  if (read != qmr::REC_SUCCESS && read != qmr::REC_NOT_FOUND) return FALSE;
  CStringList lines;
  ExchangeRegStringList(lines, kDataValue, record, FALSE);
  if (values) values->ParseLines(lines);
  return TRUE;
}

BOOL CRunTimeDataDef::LoadDataSetValues(CKVItemContainer* values, const CString& dataset, const CString& prefix,
                                        const CString& prompt) const {
  if (values == nullptr) return TRUE;
  values->RemoveAll();
  CString date;
  bool useRemembered = false;
  if (LoadRTDValuesFromRegistry(MakeRTDRegistryName(dataset, prefix), values, date)) {
    // Equal stamps count as current. A missing or malformed date parses as time 0, so it is older
    // than any later update stamp.
    if (ParseTimeStamp(date) >= m_timeUpdate)
      useRemembered = true;
    else if (!prompt.IsEmpty())
      useRemembered = AfxMessageBox(prompt, MB_YESNO) == IDYES;
  }
  const CKVItemContainer* defaults = m_dataSets.GetDataSetValues(dataset);
  if (defaults == nullptr) return TRUE;
  auto pos = defaults->GetStartPosition();
  CString ref;
  while (pos) {
    const auto* def = dynamic_cast<const CTextKVItem*>(defaults->GetNextAssoc(pos, ref));
    if (def == nullptr) continue;
    CString text = def->GetText();
    CString remembered;
    // The remembered value is fetched from values before SetText below overwrites that same entry.
    // With default "5" and remembered "7", a visible plain text gives "7", while a hidden
    // reference or a TEXTKIND_TEXT_EXPR item stays "5".
    if (useRemembered && def->GetKind() != TEXTKIND_TEXT_EXPR && !IsReferenceHidden(ref) &&
        values->GetText(ref, remembered))
      text = remembered;
    values->SetText(ref, text, TEXTKIND_PLAIN);
  }
  return TRUE;
}

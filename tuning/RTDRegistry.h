// The record of last-used run-time data values: one record per key prefix and
// dataset, under "Software", "Velmor", "Quillset" in the per-user record
// store, with the values "Date" (time-stamp text of the save, REC_SZ) and
// "Data" (every value line followed by CR LF, no NUL, REC_MULTI_SZ).
#pragma once

#include "platform/CString.h"
#include "platform/Collections.h"
#include "platform/RecordStore.h"
#include "platform/Types.h"
#include "tuning/KVItemContainer.h"

// prefix + "-" + dataset: the record's key name.
CString MakeRTDRegistryName(const CString& dataset, const CString& prefix);

// Writes the record: the values' sorted lines and the current time. Failures
// are silent. Both values are replaced in one write.
void SaveRTDValuesToRegistry(const CString& recordName, const CKVItemContainer* values);

// Empties values; when the record exists, fills values and date from it and
// returns TRUE (a record without values still counts); else FALSE, also for a
// record that cannot be read whole (garbled, above the store's size limit, or
// not a file).
BOOL LoadRTDValuesFromRegistry(const CString& recordName, CKVItemContainer* values, CString& date);

// Reads (write FALSE) or writes one text value of an open key. Reading keeps
// value when the stored value is missing or empty, and takes the text up to
// its first NUL, never past the stored byte count.
long ExchangeRegString(CString& value, const CString& valueName, const qmr::RecordKey& key, BOOL write);
// The same for a list: lines each followed by CR LF. Reading appends the lines
// of the stored text, split at every CR LF (a last line without one too).
long ExchangeRegStringList(CStringList& lines, const CString& valueName, const qmr::RecordKey& key, BOOL write);

// Helpers shared by the fuzz targets: input bytes as text lines, a private
// record store for the process, and a check that stops the run on a broken
// invariant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/CString.h"
#include "platform/Collections.h"

namespace qmrfuzz {

// The lines of the bytes as the text file reader gives them: split at LF, a
// CR in front of the LF removed, a last line without LF kept.
CStringList SplitLines(const std::uint8_t* data, std::size_t size);
CStringList SplitLines(const std::string& text);

// Points the record store of this process at a fresh temporary folder,
// removed again at exit; returns the folder. Called once, from
// LLVMFuzzerInitialize.
const std::string& UsePrivateStore();

// A fresh temporary folder below the store's parent, removed at exit.
const std::string& ScratchDir();

// Replaces the whole file (false on any error).
bool WriteWholeFile(const std::string& path, const std::string& data);

// Aborts with the message when cond is false, so that libFuzzer records the
// input as a finding.
#define QMR_FUZZ_CHECK(cond, msg) ::qmrfuzz::Check((cond), (msg), __FILE__, __LINE__)
void Check(bool cond, const char* msg, const char* file, int line);

}  // namespace qmrfuzz

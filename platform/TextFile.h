// Text files read line by line, the line end (CR LF or LF) removed.
#pragma once

#include <list>
#include <string>

#include "CString.h"

namespace qmr {

// Appends every line of the file to lines. False when the file cannot be
// opened; lines is then unchanged.
bool ReadTextFileLines(const CString& path, std::list<CString>& lines);
// The bytes of the file, line ends and all; false (data emptied) when it
// cannot be opened or read.
bool ReadTextFile(const CString& path, std::string& data);

// Writes the lines, each followed by LF. False on any write error.
bool WriteTextFileLines(const CString& path, const std::list<CString>& lines);

}  // namespace qmr

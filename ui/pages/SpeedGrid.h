// The row labels of a grid of speed values (rows 1077, 1079, 1081, 1083),
// shared by the Speed and Tools pages: one row "Value" for a single value,
// "Axis 1 +" to "Axis 2 -" for two values per axis, "Axis 1" and "Axis 2"
// for one value per axis.
#pragma once

#include <array>

#include "platform/CString.h"
#include "platform/StringTable.h"

namespace qmr::ui {

inline std::array<CString, 4> SpeedRowLabels(bool singleValue, bool twoPerAxis) {
  std::array<CString, 4> rows;
  if (singleValue) {
    rows[0] = LoadResString(21250);
  } else if (twoPerAxis) {
    for (int i = 0; i < 4; ++i) rows[static_cast<size_t>(i)] = LoadResString(static_cast<UINT>(21244 + i));
  } else {
    rows[0] = LoadResString(21248);
    rows[1] = LoadResString(21249);
  }
  return rows;
}

}  // namespace qmr::ui

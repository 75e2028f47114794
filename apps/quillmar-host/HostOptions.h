// Command line of the sample host.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "HostText.h"

namespace qmrhost {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFile = 1;      // an input file missing or unreadable, an output not written
inline constexpr int kExitUsage = 2;     // a bad command line
inline constexpr int kExitLibrary = 3;   // the library does not load or lacks an entry point
inline constexpr int kExitInput = 4;     // a tuning file without a tuning line, a layout without a CFF2 record
inline constexpr int kExitDialog = 5;    // a dialog was cancelled or cannot be shown: nothing written
inline constexpr int kExitRefused = 6;   // the generation refused the job or could not finish it: nothing written
inline constexpr int kExitCutShort = 7;  // the layout is cut short: the program is written, its end missing

struct Point2 {
  double x = 0.0;
  double y = 0.0;
};

struct HostOptions {
  std::string libraryPath;  // empty: beside the executable, else the build's own
  std::string tuningPath;
  bool ignoreRtdDefs = false;  // tuning lines through Qmr_ReadTuneLineIgnoreRTDDefs
  std::string rtdPath;
  std::vector<std::pair<std::string, std::string>> exprValues;  // expression text -> value
  bool rtdDialog = false;                                       // the run-time data dialog before the generation
  std::string cff2Path;
  std::string outputPath;

  // Job data; unset ones are not sent, except the names and the date and time,
  // which have defaults (the file paths, the current local time).
  std::optional<std::string> cadFile, outputName, tuningName, materialFile, dataset, tuneMenuPick;
  std::optional<std::string> date, time, dateTime;
  std::optional<Point2> blank, finalPos;
  bool noFinalPos = false;
  std::optional<bool> inches;
  std::optional<double> rotaryRadius;
  std::optional<short> tile;

  // The tuning editor on the tuning file instead of a job: written back on OK.
  bool editTuning = false;
  bool inchDisplay = false;  // the editor shows lengths in inches
  std::string caption;       // the editor's caption ("" its own)
  // With several segments, the load-segment dialog picks the one written.
  bool chooseSegment = false;

  Encoding encoding = Encoding::Cp1252;
  std::size_t lineChunk = 1024;  // longer tuning lines are sent in pieces
  bool quiet = false;
};

enum class ParseResult { Run, Help, Error };

// args without the program name. On Error, error says why.
ParseResult ParseArgs(const std::vector<std::string>& args, HostOptions& opts, std::string& error);

std::string UsageText(const std::string& program);

}  // namespace qmrhost

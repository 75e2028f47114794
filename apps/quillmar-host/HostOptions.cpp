/*
 * Turns the words of a command line into a filled HostOptions, or into the text of the first error
 * found. ParseArgs makes one pass over the arguments, storing each value as it is read through the
 * small number and point parsers, and then checks the options against one another, so the order in
 * which they were typed does not matter to those checks. No file is opened here: paths are stored
 * as text. UsageText builds the help text separately, from literals that repeat the option names,
 * defaults and limits by hand, so a change to an option has to be made in both places.
 */
#include "HostOptions.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace qmrhost {
namespace {

// Whole-text number in the C locale; no trailing characters, finite.
bool ParseDouble(std::string_view s, double& out) {
  // from_chars accepts a minus sign but no plus, so one leading plus is dropped: "+2.5" reads as
  // 2.5, and a lone "+" is refused as empty by the next test.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  double v = 0.0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character that does not fit and still reports success, so the
  // end is compared too: "12mm" stops at "m" and is refused. It also reads "inf" and "nan", which
  // isfinite turns away. out stays untouched on failure.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Same rules as ParseDouble, for decimal integers: "2.5" stops at the point and is refused, and a
// number too large for long long comes back as an error code, not as a wrapped value. Narrower
// ranges are the caller's to check.
bool ParseLong(std::string_view s, long long& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  long long v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  out = v;
  return true;
}

// Reads "X,Y" split at the first comma: "100,50" gives x 100 and y 50. "1,2,3" leaves "2,3" for y
// and fails, as does "1, 2", because blanks are not skipped. out is assigned only when both halves
// are good, so no half-read point gets out.
bool ParsePoint(std::string_view s, Point2& out) {
  const size_t comma = s.find(',');
  if (comma == std::string_view::npos) return false;
  Point2 p;
  if (!ParseDouble(s.substr(0, comma), p.x) || !ParseDouble(s.substr(comma + 1), p.y)) return false;
  out = p;
  return true;
}

}  // namespace

// args must not include the program name, which would be refused as an unexpected argument. error
// is set when the result is Error. opts is written while parsing, so after Error or Help it may be
// partly filled. A repeated option replaces its earlier value, except --expr, which collects.
ParseResult ParseArgs(const std::vector<std::string>& args, HostOptions& opts, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    // Kept optional so that "--output=" (an empty value) differs from "--output" (the value is the
    // next argument).
    std::optional<std::string> inlineValue;
    if (name.rfind("--", 0) == 0) {
      // Only the first "=" separates name and value, so "--expr=A=1" leaves "A=1" for the second
      // split further down. Short forms are not split: "-o=x" stays whole and ends as an unknown
      // option.
      const size_t eq = name.find('=');
      if (eq != std::string::npos) {
        inlineValue = name.substr(eq + 1);
        name.resize(eq);
      }
    }
    // Short forms.
    if (name == "-h") name = "--help";
    // From here on only long names are compared, and error texts show the long name even when the
    // short one was typed.
    if (name == "-t") name = "--tuning";
    if (name == "-c") name = "--cff2";
    if (name == "-o") name = "--output";
    if (name == "-q") name = "--quiet";

    // Refuses a value attached to a switch, as in "--quiet=1", instead of ignoring it.
    auto flag = [&]() {
      if (inlineValue) {
        error = "option " + name + " takes no value";
        return false;
      }
      return true;
    };
    std::string value;
    // An attached value wins; otherwise the next argument is consumed by moving the loop index
    // past it. That argument is taken whatever it begins with, which is what lets "--tile -1" and
    // "--final -10,5" work.
    auto takeValue = [&]() {
      if (inlineValue) {
        value = *inlineValue;
        return true;
      }
      if (i + 1 >= args.size()) {
        error = "option " + name + " needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };
    // Sets the error and yields the result to return, so a branch can refuse in one statement. It
    // quotes value, so it is for use after takeValue: "option --tile: 'x' is not an integer from
    // -32768 to 32767".
    auto bad = [&](const char* what) {
      error = "option " + name + ": '" + value + "' is not " + what;
      return ParseResult::Error;
    };

    // Help ends the parse at once, before the checks for required options, so it works alone. A
    // mistake in an earlier argument is still reported first.
    if (name == "--help") {
      return ParseResult::Help;
    } else if (name == "--ignore-rtd-defs" || name == "--inches" || name == "--mm" || name == "--no-final" ||
               name == "--quiet" || name == "--edit-tuning" || name == "--inch-display" || name == "--choose-segment" ||
               name == "--rtd-dialog") {
      if (!flag()) return ParseResult::Error;
      if (name == "--edit-tuning") opts.editTuning = true;
      if (name == "--inch-display") opts.inchDisplay = true;
      if (name == "--choose-segment") opts.chooseSegment = true;
      if (name == "--rtd-dialog") opts.rtdDialog = true;
      if (name == "--ignore-rtd-defs") opts.ignoreRtdDefs = true;
      // --inches and --mm write the same field, so the later one on the command line wins.
      if (name == "--inches") opts.inches = true;
      if (name == "--mm") opts.inches = false;
      if (name == "--no-final") opts.noFinalPos = true;
      if (name == "--quiet") opts.quiet = true;
      continue;
    }

    // Looked up before a value is taken, so that a mistyped last option is reported as unknown,
    // not as lacking a value. A new option with a value needs an entry here and a branch below;
    // with the entry alone, it would be accepted and its value dropped.
    static const char* const kValued[] = {
        "--library",  "--tuning",      "--cff2",        "--output",   "--rtd",     "--expr",
        "--cad-file", "--output-name", "--tuning-name", "--material", "--dataset", "--tune-menu-pick",
        "--date",     "--time",        "--datetime",    "--blank",    "--final",   "--rotary-radius",
        "--tile",     "--encoding",    "--line-chunk",  "--caption"};
    bool known = false;
    for (const char* k : kValued) known = known || name == k;
    if (!known) {
      // There are no positional arguments: a bare "job.cf2" is reported as an unexpected argument,
      // a word with a leading dash as an unknown option.
      error = name.rfind('-', 0) == 0 ? "unknown option " + name : "unexpected argument '" + name + "'";
      return ParseResult::Error;
    }
    if (!takeValue()) return ParseResult::Error;

    if (name == "--caption") {
      opts.caption = value;
    } else if (name == "--library") {
      opts.libraryPath = value;
    } else if (name == "--tuning") {
      opts.tuningPath = value;
    } else if (name == "--cff2") {
      opts.cff2Path = value;
    } else if (name == "--output") {
      opts.outputPath = value;
    } else if (name == "--rtd") {
      opts.rtdPath = value;
    } else if (name == "--expr") {
      // Split at the first "=": an expression holding "=" cannot be given,
      // a value may hold any text.
      const size_t eq = value.find('=');
      // The expression must not be empty but the value may be: "W=" passes with an empty value,
      // "=5" is refused.
      if (eq == std::string::npos || eq == 0) return bad("EXPRESSION=VALUE");
      // Pairs are kept in the order given, repeated expressions included.
      opts.exprValues.emplace_back(value.substr(0, eq), value.substr(eq + 1));
    } else if (name == "--cad-file") {
      opts.cadFile = value;
    } else if (name == "--output-name") {
      opts.outputName = value;
    } else if (name == "--tuning-name") {
      opts.tuningName = value;
    } else if (name == "--material") {
      opts.materialFile = value;
    } else if (name == "--dataset") {
      opts.dataset = value;
    } else if (name == "--tune-menu-pick") {
      opts.tuneMenuPick = value;
    } else if (name == "--date") {
      opts.date = value;
    } else if (name == "--time") {
      opts.time = value;
    } else if (name == "--datetime") {
      opts.dateTime = value;
    } else if (name == "--blank" || name == "--final") {
      Point2 p;
      if (!ParsePoint(value, p)) return bad("X,Y");
      (name == "--blank" ? opts.blank : opts.finalPos) = p;
    } else if (name == "--rotary-radius") {
      // r needs no initial value: ParseDouble writes it on success, and a failure returns before
      // it is read.
      double r;
      if (!ParseDouble(value, r)) return bad("a number");
      opts.rotaryRadius = r;
    } else if (name == "--tile") {
      long long n;
      // The range is tested on the wide type before the cast to short; otherwise 65537 would
      // silently become 1.
      if (!ParseLong(value, n) || n < std::numeric_limits<short>::min() || n > std::numeric_limits<short>::max())
        return bad("an integer from -32768 to 32767");
      opts.tile = static_cast<short>(n);
    } else if (name == "--encoding") {
      // The names are matched exactly, in lower case: "UTF-8" is refused.
      if (value == "cp1252" || value == "windows-1252")
        opts.encoding = Encoding::Cp1252;
      else if (value == "utf8" || value == "utf-8")
        opts.encoding = Encoding::Utf8;
      else
        return bad("cp1252 or utf8");
    } else if (name == "--line-chunk") {
      long long n;
      // Zero is excluded because a piece must hold at least one character, and the upper limit
      // fits a 32-bit size_t, so the cast below loses nothing.
      if (!ParseLong(value, n) || n < 1 || n > 1000000000) return bad("a positive integer");
      opts.lineChunk = static_cast<size_t>(n);
    }
  }

  // The tuning file is needed by both modes, so it is tested before they part. An empty path
  // counts as not given. From here on the first failed check is the one reported.
  if (opts.tuningPath.empty()) {
    error = "no tuning file given (--tuning FILE)";
    return ParseResult::Error;
  }
  if (opts.editTuning) {
    // The editor works on the tuning file alone.
    if (!opts.outputPath.empty() || !opts.cff2Path.empty() || !opts.rtdPath.empty() || opts.chooseSegment ||
        opts.rtdDialog) {
      error =
          "--edit-tuning edits the tuning file only; it takes no --output, --cff2, --rtd, --rtd-dialog or "
          "--choose-segment";
      return ParseResult::Error;
    }
    // The editor run leaves before the output file is asked for and before the checks on job data,
    // so a --date beside a --datetime, for example, raises no error in this mode.
    return ParseResult::Run;
  }
  // Reached only without --edit-tuning. An empty caption is the same as none and passes.
  if (opts.inchDisplay || !opts.caption.empty()) {
    error = "--inch-display and --caption belong to --edit-tuning";
    return ParseResult::Error;
  }
  if (opts.outputPath.empty()) {
    error = "no output file given (--output FILE)";
    return ParseResult::Error;
  }
  if (!opts.exprValues.empty() && opts.rtdPath.empty()) {
    error = "--expr needs a run-time data definition file (--rtd FILE)";
    return ParseResult::Error;
  }
  // What counts is whether the options were given, not what they hold: "--date=" with an empty
  // text still conflicts with --datetime.
  if (opts.dateTime && (opts.date || opts.time)) {
    error = "--datetime cannot be combined with --date or --time";
    return ParseResult::Error;
  }
  // Unlike --inches and --mm, these two set separate fields, so the later one could not simply win
  // and the pair is refused.
  if (opts.finalPos && opts.noFinalPos) {
    error = "--final cannot be combined with --no-final";
    return ParseResult::Error;
  }
  return ParseResult::Run;
}

// The program name goes in twice, once per usage line; the seven blanks before the second match
// the width of "Usage: " so that the two names line up. The text ends with a line end of its own.
std::string UsageText(const std::string& program) {
  return "Usage: " + program +
         " --tuning FILE --output FILE [--cff2 FILE] [options]\n"
         "       " +
         program +
         " --tuning FILE --edit-tuning [--inch-display] [--caption TEXT]\n"
         "\n"
         "Posts a job through the quillmar library the way a CAD host does: sends the\n"
         "tuning line by line, the run-time data, the job data and the geometry, asks\n"
         "for the generation and writes every output segment to its own file: the first\n"
         "to --output, the others numbered (out.nc, out-2.nc, out-3.nc, ...). Dwell\n"
         "markers are written on lines of their own. The segments are written to\n"
         "temporary files beside them and renamed into place once all are whole, so a\n"
         "failed run leaves the files of the one before; a link is written through, a\n"
         "FIFO or a device written into, and a file the user may not write is refused\n"
         "before any is replaced. An empty program replaces no file that holds\n"
         "something (exit status 4). The messages the generation writes into the\n"
         "program as comments (\"Could not evaluate: ...\", warnings) are also printed\n"
         "here.\n"
         "\n"
         "Files:\n"
         "  -t, --tuning FILE        tuning file, one tuning line per line\n"
         "  -c, --cff2 FILE          CFF2 die-layout file with the geometry\n"
         "  -o, --output FILE        NC output of the first segment\n"
         "      --library FILE       the library to load (default: libquillmar.so.N beside\n"
         "                           this program, else in the lib folder of its\n"
         "                           installation, else where the system's loader looks)\n"
         "      --ignore-rtd-defs    read the tuning without its run-time data definition\n"
         "                           lines (only UPD and DATASETDEF act)\n"
         "      --encoding ENC       cp1252 (default) or utf8: how the tuning file and the\n"
         "                           NC output are encoded\n"
         "      --line-chunk N       tuning lines longer than N characters are sent in\n"
         "                           pieces (default 1024)\n"
         "\n"
         "Run-time data:\n"
         "      --rtd FILE           run-time data definition file\n"
         "      --expr EXPR=VALUE    the value of an expression of the definition (split\n"
         "                           at the first '='); repeat for each expression\n"
         "\n"
         "Job data:\n"
         "      --cad-file NAME      drawing name (default: the CFF2 path)\n"
         "      --output-name NAME   output name (default: the --output path)\n"
         "      --tuning-name NAME   tuning file name (default: the --tuning path)\n"
         "      --material NAME      material file name\n"
         "      --dataset NAME       run-time data set\n"
         "      --tune-menu-pick T   tune menu pick (also names the stored run-time values)\n"
         "      --date TEXT          date (default: today, YYYY-MM-DD)\n"
         "      --time TEXT          time (default: now, HH:MM:SS)\n"
         "      --datetime TEXT      date and time in one text, split at its first '-'\n"
         "      --blank X,Y          blank size (mm)\n"
         "      --final X,Y          final position (mm)\n"
         "      --no-final           no final move\n"
         "      --inches, --mm       output unit when the tuning chooses it automatically\n"
         "      --rotary-radius R    rotary axis radius (inches with --inches)\n"
         "      --tile N             not 0: only the main program, includes expanded\n"
         "\n"
         "Dialogs (they need a display):\n"
         "      --edit-tuning        open the tuning editor on the --tuning file (a new\n"
         "                           tuning when the file does not exist); OK writes the\n"
         "                           edited tuning back to the file (its leading comment\n"
         "                           lines kept) as the segments are written; a file that\n"
         "                           could not be written back is refused first, one\n"
         "                           changed on disk meanwhile is kept and the edited\n"
         "                           tuning written beside it; Cancel leaves the file\n"
         "                           untouched\n"
         "      --inch-display       the editor shows lengths in inches\n"
         "      --caption TEXT       the editor's caption\n"
         "      --choose-segment     when the job gives several segments, ask which one to\n"
         "                           write: only that segment goes to --output (Cancel\n"
         "                           keeps the first)\n"
         "      --rtd-dialog         before the generation, the run-time data dialog for\n"
         "                           --dataset, starting from the values last entered\n"
         "                           under --tune-menu-pick; the program is made with the\n"
         "                           dataset and the values chosen there (Cancel: nothing\n"
         "                           written)\n"
         "\n"
         "  -q, --quiet              do not list the files written\n"
         "  -h, --help               this text\n"
         "\n"
         "Exit status: 0 done, 1 a file missing, unreadable or not written, 2 a bad\n"
         "command line, 3 the library does not load or lacks an entry point, 4 the\n"
         "tuning file holds no tuning line or the CFF2 file no CFF2 record, 5 the tuning\n"
         "editor or the run-time data dialog was cancelled or could not be shown (no\n"
         "display): nothing written; 6 the generation refused the job (sub-programs\n"
         "that place each other, a program too large) or could not finish it: nothing\n"
         "written; 7 the layout is cut short: the program is written, its end missing.\n";
}

}  // namespace qmrhost

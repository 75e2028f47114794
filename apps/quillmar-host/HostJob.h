// The job logic of the sample host: everything between a parsed command line
// and the files written, driven through a table of entry points so that it
// can run against the real library or a stand-in.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "HostFiles.h"
#include "HostLibrary.h"
#include "HostOptions.h"
#include "HostText.h"

namespace qmrhost {

struct Reporter {
  std::function<void(const std::string&)> error;    // the job cannot go on
  std::function<void(const std::string&)> warning;  // the job goes on
  std::function<void(const std::string&)> info;     // what was done
};

// Turns the entries of one output segment into NC text. Entries carry their
// own block delimiters and are written unchanged; a dwell marker (an entry
// that begins with the marker text) goes on a line of its own, with the line
// end the program itself uses (CR LF until a block shows another).
class SegmentWriter {
 public:
  SegmentWriter(std::wstring dwellMarker, Encoding enc);

  void Put(std::wstring_view entry);
  // Ends the line of a dwell marker that closes the segment.
  void Finish();
  // The encoded text so far; the caller may write and clear it at any time.
  std::string& Bytes() { return m_bytes; }

 private:
  void Emit(std::wstring_view text);

  std::wstring m_marker;
  Encoding m_enc;
  std::wstring m_eol = L"\r\n";
  bool m_atLineStart = true;
  bool m_needEol = false;
  std::string m_bytes;
};

// Path of segment n (from 1): the first is path itself, the others get "-n"
// before the extension: out.nc, out-2.nc; out, out-2.
std::string SegmentPath(const std::string& path, int n);

// Splits file contents into lines, CR LF or LF removed.
std::vector<std::string> SplitLines(std::string_view data);

// What a tuning file and a layout must hold before the library sees them, so
// that a wrong file is refused instead of giving an empty program: a line the
// tuning reader takes (a type word, a key and a value, or a line of a
// run-time data definition), and a record the CFF2 reader takes (MAIN, SUB,
// L, A, C, T, UM, UI or UR).
bool HoldsTuningLine(std::string_view data);
bool HoldsCff2Record(std::string_view data);

// True for an entry that the generation wrote as a message: one of the
// library's messages ("Could not evaluate: ...", the warnings), inside the
// comment brackets of the tuning.
bool IsGenerationMessage(std::wstring_view entry);

// What such a message says of the job: a refusal (the job was refused or
// could not be finished, and the output holds the message alone), a layout
// cut short (the program is written, its end missing), or neither.
enum class MessageKind { None, Message, Refused, CutShort };
MessageKind GenerationMessageKind(std::wstring_view entry);

// Reads a whole file; false with a reason when it is missing, a directory or
// unreadable.
bool ReadWholeFile(const std::string& path, std::string& data, std::string& why);
// Checks that every input file the options name can be read.
bool CheckInputFiles(const HostOptions& opts, const Reporter& rep);

class HostJob {
 public:
  // api must hold every entry point MissingEntryPoints asks for.
  HostJob(const QmrApi& api, const HostOptions& opts, Reporter rep);

  // Runs the whole job (or the tuning editor); the exit status.
  int Run();
  // The files of this run, in segment order; empty unless all were written.
  const std::vector<std::string>& FilesWritten() const { return m_files; }

  struct Message {
    std::string file;  // the segment file it is written in
    std::string text;  // the entry without its line end
    MessageKind kind = MessageKind::Message;
  };
  const std::vector<Message>& Messages() const { return m_messages; }

 private:
  std::wstring Take(wchar_t* bstr) const;
  // The tuning editor on the tuning file, written back on OK.
  int EditTuning();
  // Reads the tuning file and judges both inputs; an exit status.
  int ReadInputs();
  void SendTuning();
  void SendRunTimeData();
  bool ShowRunTimeDataDialog(std::wstring& chosen);
  void SendJobData();
  // Writes the program's segments; an exit status.
  int WriteSegments();
  // Segment file i of m_out, from buffer n when select is set.
  bool WriteSegment(size_t i, const std::wstring& marker, bool select, short n);
  void ReportMessages();
  // The first message of that kind, or null.
  const Message* FirstMessage(MessageKind kind) const;
  void ReportLeftovers();

  const QmrApi& m_api;
  const HostOptions& m_opts;
  Reporter m_rep;
  std::string m_tuningData;
  FileSet m_out;
  std::vector<std::string> m_files;
  std::vector<Message> m_messages;
};

// The whole program: parse, check the inputs, load the library, run the job.
int RunHost(const std::vector<std::string>& args, const std::string& program, const Reporter& rep);

}  // namespace qmrhost

// The sample host's one writer of its files: the segments of a program and
// the edited tuning.
//
// Every path is looked at before anything is written. A symlink is written
// through to its target; a FIFO, a character device or a terminal already at
// the path is written into, as the shell's redirection does, never replaced,
// and so is what a link of /proc names (/dev/stdout, /dev/fd/N);
// a regular file is replaced by a temporary file made beside it, which takes
// its permissions (and its owner where the user may give it), and it is
// refused when the user may not write it. A folder, a block device and a
// socket are refused. Nothing is put in place until every file is written
// whole: the files written into come first, then the temporary files are
// renamed one after the other.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qmrhost {

class FileSet {
 public:
  FileSet() = default;
  FileSet(const FileSet&) = delete;
  FileSet& operator=(const FileSet&) = delete;
  // Removes the temporary files of what was not committed.
  ~FileSet();

  // Plans the file at path and makes its temporary file; false, with the
  // reason in why and nothing added, when it cannot be written.
  bool Add(const std::string& path, std::string& why);
  // Appends bytes to file i; false with the reason in why.
  bool Write(size_t i, std::string_view bytes, std::string& why);
  // Ends file i: its temporary file synced and closed.
  bool Finish(size_t i, std::string& why);
  // Puts every file in place, in order. On failure why names the file and
  // the reason; the files before it that were renamed are in place (done of
  // them), the others are as they were.
  bool Commit(size_t& done, std::string& why);
  // Removes every temporary file; nothing is put in place.
  void Discard();

  size_t Count() const { return m_files.size(); }
  const std::string& Path(size_t i) const { return m_files[i].path; }
  // The file the bytes go to (the path with its links resolved).
  const std::string& Target(size_t i) const { return m_files[i].target; }
  std::uint64_t BytesWritten() const { return m_bytes; }

 private:
  struct File {
    std::string path, target;
    bool direct = false;    // written into the existing FIFO or device
    bool truncate = false;  // a file a process has open, written into
    std::string temp;       // the temporary file beside the target
    int fd = -1;            // open while its bytes come
    bool finished = false;  // synced and closed
    // The regular file it replaces: the mode and owner it keeps.
    bool replaces = false;
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    std::string held;  // the bytes of a file written into
  };
  bool Open(File& f, std::string& why);
  std::vector<File> m_files;
  std::uint64_t m_bytes = 0;
};

// The path with every symlink on it followed to what it names (which may
// not exist yet); false with the reason when the links go round. A link of
// /proc is not followed further: opened is set, and target is that link.
bool ResolveLinks(const std::string& path, std::string& target, bool& opened, std::string& why);

// Removes, in folder dir, the temporary files this writer makes for a file
// whose name ours() accepts, when the process that made them has ended (a
// run that was killed). Those of running processes stay.
void RemoveStaleTemporaries(const std::string& dir, const std::function<bool(std::string_view name)>& ours);

// The folder of a path ("." when it has none) and its last part.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// Writes bytes to a new file at the first of the names that no file has,
// made so that nothing is replaced; its path in made. mode before the umask.
bool WriteNewFile(const std::vector<std::string>& names, std::string_view bytes, mode_t mode, std::string& made,
                  std::string& why);

}  // namespace qmrhost

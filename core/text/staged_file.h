#ifndef VOLTARYN_CORE_TEXT_STAGED_FILE_H_
#define VOLTARYN_CORE_TEXT_STAGED_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// A file that appears whole or not at all. Bytes gather in one reused
// buffer and go in large blocks into a temporary file beside the target;
// commit() renames it over the target, which keeps the permissions of the
// file it replaces. Without commit() the temporary file is removed and an
// earlier file of the target's name stays as it was. A symbolic link at the
// target's place is replaced, never written through.
// The temporary file is unnamed (O_TMPFILE) where the file system allows it,
// so that a process killed while writing leaves nothing behind; elsewhere,
// and for the moment between naming it and the rename, it is
// temporaryPathOf(path, <pid>, <n>). The first staged file of a process in a
// folder removes the named temporaries there that processes of this host
// left when they were killed (see removeLeftoverTemporaries).
// A failure to create or write the temporary file is kept and reported by
// commit(), so the work that produces the bytes runs to its end first.
class StagedFile {
 public:
  explicit StagedFile(std::string path);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  void append(std::string_view bytes);

  // The buffer itself, for callers that build their bytes in place; call
  // appended() after adding to it.
  std::string& buffer() { return buffer_; }
  void appended() {
    if (buffer_.size() >= kBlockBytes) flush();
  }

  // Writes what is left, closes the temporary file and renames it over the
  // target; every byte is written before the rename. There is no fsync: a
  // sync of the day summary forced out the whole GPS file before it (ext4
  // orders data before the journal), a quarter of the daily summary's time.
  // On a crash the file system's replace-by-rename ordering (ext4, btrfs)
  // leaves the old file or the whole new one under the target's name.
  // Throws Error "Cannot create file \"<path>\". <reason>".
  void commit();

  const std::string& path() const { return path_; }

 private:
  static constexpr std::size_t kBlockBytes = 1 << 20;

  void createTemporary();
  int createNamedTemporary();  // returns 0 or the errno of the failure
  void flush();
  void keepPermissions();
  void nameUnnamedFile();
  void moveIntoPlace();
  void discard();

  std::string namedTemporary(int attempt) const;

  std::string path_;
  std::string tempPath_;  // empty while the temporary file is unnamed
  int fd_ = -1;
  int error_ = 0;  // errno of the first failure, 0 while all went well
  std::string buffer_;
};

// "<path>.tmp.<host>.<pid>-<n>": the name of the n-th temporary file that
// process `pid` of this host (the host name, characters other than letters,
// digits, '-' and '.' as '_') made for `path`. Processes of other hosts that
// write into a shared folder make names of their own.
std::string temporaryPathOf(const std::string& path, long pid, int n);

// Removes the temporary files in `folder` named as temporaryPathOf names
// them for this host whose process no longer runs here; a process that runs
// (or cannot be asked, as one of another user) keeps its file, and names of
// other hosts stay. The same names hold in every process namespace that
// shares the host name. Failures are ignored: a leftover file harms nothing
// but space.
void removeLeftoverTemporaries(const std::string& folder);

}  // namespace core

#endif  // VOLTARYN_CORE_TEXT_STAGED_FILE_H_

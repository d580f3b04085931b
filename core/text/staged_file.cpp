#include "core/text/staged_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

#include "core/error.h"

namespace core {

namespace {

constexpr int kNameAttempts = 100;

// The folder that holds `path`, for O_TMPFILE.
std::string folderOfPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// True when open() says that the file system (or kernel) has no O_TMPFILE.
bool lacksUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// This host's name as temporary names carry it; empty when unknown.
const std::string& hostName() {
  static const std::string name = [] {
    char text[256] = {};
    if (::gethostname(text, sizeof text - 1) != 0) return std::string();
    std::string kept(text);
    for (char& c : kept) {
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '.';
      if (!plain) c = '_';
    }
    return kept;
  }();
  return name;
}

// The pid of a temporary name of this host, "<target>.tmp.<host>.<pid>-<n>",
// or 0 when `name` is no such name.
long pidOfTemporary(std::string_view name, const std::string& host) {
  const std::size_t dash = name.rfind('-');
  const std::size_t dot = name.rfind('.', dash);
  if (dash == std::string_view::npos || dot == std::string_view::npos) return 0;
  const std::string_view n = name.substr(dash + 1);
  const std::string_view pidText = name.substr(dot + 1, dash - dot - 1);
  long pid = 0;
  int attempt = 0;
  const auto digits = [](std::string_view text, auto& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
           text.front() != '-' && text.front() != '+';
  };
  if (!digits(n, attempt) || !digits(pidText, pid)) return 0;
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return 0;
  const std::string middle = ".tmp." + host;
  const std::string_view head = name.substr(0, dot);
  if (head.size() <= middle.size() || !head.ends_with(middle)) return 0;
  return pid;
}

// True when no process `pid` runs on this host (an existing one of another
// user answers EPERM, and counts as running).
bool processEnded(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// Each process sweeps a folder once, before its first staged file there.
void sweepOnce(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> swept;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!swept.insert(folder).second) return;
  }
  removeLeftoverTemporaries(folder);
}

}  // namespace

std::string temporaryPathOf(const std::string& path, long pid, int n) {
  return path + ".tmp." + hostName() + "." + std::to_string(pid) + "-" + std::to_string(n);
}

void removeLeftoverTemporaries(const std::string& folder) {
  const std::string& host = hostName();
  if (host.empty()) return;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return;
  const long self = ::getpid();
  while (const dirent* entry = ::readdir(dir.get())) {
    const long pid = pidOfTemporary(entry->d_name, host);
    if (pid == 0 || pid == self || !processEnded(pid)) continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
  }
}

std::string StagedFile::namedTemporary(int attempt) const {
  return temporaryPathOf(path_, ::getpid(), attempt);
}

StagedFile::StagedFile(std::string path) : path_(std::move(path)) {
  buffer_.reserve(kBlockBytes + 4096);
  sweepOnce(folderOfPath(path_));
  createTemporary();
}

StagedFile::~StagedFile() { discard(); }

void StagedFile::createTemporary() {
  // An unnamed file in the target's folder vanishes with the process that
  // writes it, killed or not; it gets a name only once it is complete.
  fd_ = ::open(folderOfPath(path_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ >= 0) return;
  if (!lacksUnnamedFiles(errno)) {
    error_ = errno;
    return;
  }
  error_ = createNamedTemporary();
}

int StagedFile::createNamedTemporary() {
  // The name only has to be new in the target's folder; O_EXCL makes sure
  // that no existing file or link is followed or overwritten.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = namedTemporary(attempt);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      tempPath_ = candidate;
      return 0;
    }
    if (errno != EEXIST) break;
  }
  return errno;
}

void StagedFile::append(std::string_view bytes) {
  buffer_.append(bytes);
  appended();
}

// After a failure the bytes are dropped: commit() reports it.
void StagedFile::flush() {
  const char* data = buffer_.data();
  std::size_t left = buffer_.size();
  while (left > 0 && error_ == 0) {
    const ssize_t written = ::write(fd_, data, left);
    if (written < 0) {
      if (errno != EINTR) error_ = errno;
      continue;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  buffer_.clear();
}

void StagedFile::commit() {
  if (error_ == 0) flush();
  if (error_ == 0) keepPermissions();
  if (error_ == 0 && tempPath_.empty()) nameUnnamedFile();
  if (error_ == 0) {
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) error_ = errno;
  }
  if (error_ == 0) moveIntoPlace();
  if (error_ != 0) {
    discard();
    throw Error("Cannot create file \"" + path_ + "\". " + std::generic_category().message(error_));
  }
  tempPath_.clear();
}

void StagedFile::keepPermissions() {
  // A link at the target's place is replaced, not followed: it lends nothing.
  struct stat existing;
  if (::lstat(path_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    ::fchmod(fd_, existing.st_mode & 07777);
  }
}

void StagedFile::nameUnnamedFile() {
  // A name of its own first: linkat() cannot replace an existing file, the
  // rename that follows can, in one step. Only a kill between the two
  // leaves the named file behind, for the next process to remove.
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = namedTemporary(attempt);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      tempPath_ = candidate;
      return;
    }
    if (errno != EEXIST) break;
  }
  error_ = errno;
}

void StagedFile::moveIntoPlace() {
  if (std::rename(tempPath_.c_str(), path_.c_str()) != 0) error_ = errno;
}

void StagedFile::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
}

}  // namespace core

#include "core/text/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

}  // namespace

StagedFile::StagedFile(std::string path) : path_(std::move(path)) {
  buffer_.reserve(kBlockBytes + 4096);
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
  const std::string stem = path_ + ".tmp" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = stem + std::to_string(attempt);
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
  // leaves the named file behind.
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  const std::string stem = path_ + ".tmp" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = stem + std::to_string(attempt);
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

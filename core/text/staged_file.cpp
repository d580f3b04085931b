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

}  // namespace

StagedFile::StagedFile(std::string path) : path_(std::move(path)) {
  buffer_.reserve(kBlockBytes + 4096);
  createTemporary();
}

StagedFile::~StagedFile() { discard(); }

void StagedFile::createTemporary() {
  // The name only has to be new in the target's folder; O_EXCL makes sure
  // that no existing file or link is followed or overwritten.
  const std::string stem = path_ + ".tmp" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = stem + std::to_string(attempt);
    fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      tempPath_ = candidate;
      return;
    }
    if (errno != EEXIST) break;
  }
  error_ = errno;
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
  if (error_ == 0) {
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) error_ = errno;
  }
  if (error_ == 0) moveIntoPlace();
  if (error_ != 0) {
    discard();
    throw Error("Cannot create file \"" + path_ + "\". " +
                std::generic_category().message(error_));
  }
  tempPath_.clear();
}

void StagedFile::moveIntoPlace() {
  struct stat existing;
  if (::stat(path_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    ::chmod(tempPath_.c_str(), existing.st_mode & 07777);
  }
  if (std::rename(tempPath_.c_str(), path_.c_str()) != 0) error_ = errno;
}

void StagedFile::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
}

}  // namespace core

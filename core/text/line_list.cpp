/*
 * Keeps a whole text file as one UTF-8 buffer of lines. readWholeFile reads the bytes,
 * loadFromText picks the encoding from a leading mark and decodes, and splitText removes the
 * breaks in place while noting where each line starts in starts_. operator[] cuts a line from
 * text_ between two consecutive starts, so starts_ must stay ascending and within text_. toBytes
 * joins the lines with CR LF and encodes them again by encoding_.
 */
#include "core/text/line_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/error.h"
#include "core/text/code_page.h"
#include "core/text/comma_fields.h"
#include "core/text/staged_file.h"

namespace core {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";

// Legacy has no mark, so its text is written without one.
std::string_view markOf(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8:
      return kUtf8Mark;
    case TextEncoding::Utf16LE:
      return kUtf16LEMark;
    case TextEncoding::Utf16BE:
      return kUtf16BEMark;
    case TextEncoding::Legacy:
      break;
  }
  return {};
}

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    // A failed open leaves -1, which is not closed.
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string errorText(const char* what, const std::string& path, int error) {
  return std::string(what) + " \"" + path + "\". " + std::strerror(error);
}

std::string readWholeFile(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info;
  if (file.get() < 0 || fstat(file.get(), &info) != 0) {
    throw Error(errorText("Cannot open file", path, errno));
  }
  // open accepts a directory for reading, so a directory is refused here with the message EISDIR
  // gives.
  if (S_ISDIR(info.st_mode)) throw Error(errorText("Cannot open file", path, EISDIR));
  // One byte more than the file holds, so that the read which finds the end
  // of the file needs no room of its own: growing a buffer of hundreds of
  // megabytes would double it.
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t used = 0;
  while (true) {
    // Only reached when a read filled every byte, which means the file is larger than fstat
    // reported.
    if (used == bytes.size()) bytes.resize(bytes.size() + 65536);  // the file grew
    const ssize_t n = ::read(file.get(), bytes.data() + used, bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Error(errorText("Cannot open file", path, errno));
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  // Drops the spare byte, and the shortfall if the file shrank.
  bytes.resize(used);
  return bytes;
}

}  // namespace

void LineList::loadFromFile(const std::string& path) { loadFromText(readWholeFile(path)); }

void LineList::loadFromBytes(std::string_view bytes) { loadFromText(std::string(bytes)); }

void LineList::loadFromText(std::string&& bytes) {
  clear();
  const std::string_view view(bytes);
  std::size_t skip = 0;
  if (view.starts_with(kUtf8Mark)) {
    encoding_ = TextEncoding::Utf8;
    skip = kUtf8Mark.size();
    // The UTF-8 bytes are kept with their mark; splitText skips it through `skip`, so no copy is
    // made.
    text_ = std::move(bytes);
  } else if (view.starts_with(kUtf16LEMark)) {
    encoding_ = TextEncoding::Utf16LE;
    // decodeUtf16 is given the bytes after the mark, so skip stays 0 in both UTF-16 branches.
    text_ = decodeUtf16(view.substr(kUtf16LEMark.size()), false);
  } else if (view.starts_with(kUtf16BEMark)) {
    encoding_ = TextEncoding::Utf16BE;
    text_ = decodeUtf16(view.substr(kUtf16BEMark.size()), true);
  } else {
    encoding_ = TextEncoding::Legacy;
    // Bytes that legacyDecodesAsIs accepts are kept as they are; any others are decoded into a new
    // string.
    text_ = legacyDecodesAsIs(view) ? std::move(bytes) : decodeLegacy(view);
  }
  splitText(skip);
}

void LineList::splitText(std::size_t skip) {
  // Removes the line breaks from text_ in place, noting where each line
  // starts. CR LF, lone LF and lone CR are one break each; LF CR is two.
  char* const data = text_.data();
  const std::size_t size = text_.size();
  std::size_t read = skip;
  std::size_t write = 0;
  while (read < size) {
    // Every pass starts a line, so text after the last break forms a line while a final break adds
    // none: "a\r\nb" and "a\r\nb\r\n" both give two lines.
    starts_.push_back(write);
    const void* lf = std::memchr(data + read, '\n', size - read);
    std::size_t stop = lf != nullptr ? static_cast<const char*>(lf) - data : size;
    // Only a CR before the first LF can end the line sooner, so its search stops at that LF.
    if (const void* cr = std::memchr(data + read, '\r', stop - read)) {
      stop = static_cast<const char*>(cr) - data;
    }
    // write never passes read, so text only moves left over bytes already consumed.
    if (write != read) std::memmove(data + write, data + read, stop - read);
    write += stop - read;
    read = stop;
    if (read == size) break;
    // Skips the break: a CR takes a following LF with it, while an LF takes nothing, so LF CR
    // counts as two breaks.
    if (data[read++] == '\r' && read < size && data[read] == '\n') ++read;
  }
  text_.resize(write);
}

std::string LineList::toBytes() const {
  std::string text;
  text.reserve(text_.size() + 2 * starts_.size());
  for (std::size_t i = 0; i < starts_.size(); ++i) {
    text.append((*this)[i]);
    text.append("\r\n");
  }
  std::string bytes(markOf(encoding_));
  switch (encoding_) {
    case TextEncoding::Legacy:
      if (isAscii(text)) return text;
      return encodeLegacy(text);
    case TextEncoding::Utf8:
      bytes.append(text);
      break;
    case TextEncoding::Utf16LE:
      bytes.append(encodeUtf16(text, false));
      break;
    case TextEncoding::Utf16BE:
      bytes.append(encodeUtf16(text, true));
      break;
  }
  return bytes;
}

void LineList::saveToFile(const std::string& path) const {
  StagedFile file(path);
  // toBytes runs before commit, so if it throws, commit is never called.
  file.buffer() = toBytes();
  file.commit();
}

std::string_view LineList::at(long long index) const {
  // Negative indexes are refused before the cast to unsigned, which would turn them into huge
  // values.
  if (index < 0 || static_cast<unsigned long long>(index) >= starts_.size()) {
    throwIndexOutOfBounds(index);
  }
  return (*this)[static_cast<std::size_t>(index)];
}

std::string_view LineList::operator[](std::size_t index) const {
  const std::size_t start = starts_[index];
  // The last line runs to the end of text_, since no later start bounds it.
  const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : text_.size();
  return std::string_view(text_).substr(start, end - start);
}

void LineList::append(std::string_view line) {
  starts_.push_back(text_.size());
  text_.append(line);
}

void LineList::clear() {
  text_.clear();
  starts_.clear();
}

}  // namespace core

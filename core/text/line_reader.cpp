#include "core/text/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/error.h"
#include "core/text/code_page.h"
#include "core/text/paths.h"

namespace core {

namespace {

// Large reads keep the system-call count low on logs of hundreds of MB;
// measured faster than mapping the file.
constexpr std::size_t kBlockSize = 1 << 20;
constexpr char kEndOfFile = '\x1A';

// The first LF or CR in [p, end), or end.
const char* findBreak(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
    if (hits != 0) return p + __builtin_ctz(static_cast<unsigned>(hits));
  }
#endif
  while (p < end && *p != '\n' && *p != '\r') ++p;
  return p;
}

[[noreturn]] void throwIoError(int error) { throw Error("I/O error " + std::to_string(error)); }

bool isFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

[[noreturn]] void throwOpenError(const std::string& path, int error) {
  switch (error) {
    case ENOENT: {
      // A missing file in an existing folder, or a folder on the path missing.
      const std::string folder = folderOf(path);
      if (folder.empty() || isFolder(folder)) throw Error("File not found");
      throw Error("Invalid filename");
    }
    case ENOTDIR:
      throw Error("Invalid filename");
    case EACCES:
    case EPERM:
    case EISDIR:
      throw Error("File access denied");
    case EMFILE:
    case ENFILE:
      throw Error("Too many open files");
    default:
      throwIoError(error);
  }
}

}  // namespace

LineReader::LineReader(const std::string& path, std::size_t longestLine)
    : LineReader(path, LineEncoding::LegacyCodePage, longestLine) {}

LineReader::LineReader(const std::string& path, LineEncoding encoding, std::size_t longestLine)
    : path_(path), longestLine_(longestLine), encoding_(encoding) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throwOpenError(path, errno);
  struct stat info;
  int error = fstat(fd_, &info) != 0 ? errno : 0;
  if (error == 0 && S_ISDIR(info.st_mode)) error = EISDIR;  // open() accepts folders
  if (error != 0) {
    ::close(fd_);
    fd_ = -1;
    throwOpenError(path, error);
  }
  size_ = static_cast<std::uint64_t>(info.st_size);
  posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  buffer_.resize(kBlockSize);
}

LineReader::~LineReader() { close(); }

bool LineReader::fill() {
  if (eof_) return false;
  if (fd_ < 0) throwIoError(EBADF);
  if (begin_ > 0) {  // keep the unread rest at the front
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    // The rest is part of a line at most; once the bytes that were not ASCII
    // are read, lines go back to the fast path.
    if (!ascii_) ascii_ = isAscii(std::string_view(buffer_.data(), end_));
  }
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);  // a line longer than a block
  ssize_t n;
  do {
    n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
  } while (n < 0 && errno == EINTR);
  if (n < 0) throwIoError(errno);
  if (n == 0) {
    eof_ = true;
    return false;
  }
  const char* block = buffer_.data() + end_;
  const void* stop = std::memchr(block, kEndOfFile, static_cast<std::size_t>(n));
  if (stop != nullptr) {
    eof_ = true;
    mark_ = true;
    n = static_cast<const char*>(stop) - block;
  }
  read_ += static_cast<std::uint64_t>(n);
  // One check per block, so that lines of plain ASCII are not looked at
  // again one by one.
  if (ascii_) ascii_ = isAscii(std::string_view(block, static_cast<std::size_t>(n)));
  end_ += static_cast<std::size_t>(n);
  return n > 0;
}

bool LineReader::atEndMark() { return atEnd() && mark_; }

bool LineReader::atEnd() {
  if (fd_ < 0) throwIoError(EBADF);
  if (begin_ < end_) return false;
  return !fill();
}

std::string_view LineReader::readLine() {
  if (fd_ < 0) throwIoError(EBADF);
  std::size_t scanned = 0;  // bytes after begin_ known to hold no line end
  bool loneCr = false;      // a CR not right before the LF is among them
  std::size_t lineEnd;
  std::size_t next;
  while (true) {
    const char* const data = buffer_.data();
    const char* const stop = data + end_;
    const char* at = findBreak(data + begin_ + scanned, stop);
    // CR LF ends most lines: the CR is dropped with the end. Any other CR
    // stays in the line until decodeLine drops it. A CR as the last byte
    // read so far may still be followed by an LF; it is counted as a lone
    // one, which costs a decoding and changes nothing.
    while (at < stop && *at == '\r' && !(at + 1 < stop && at[1] == '\n')) {
      loneCr = true;
      at = findBreak(at + 1, stop);
    }
    if (at < stop) {
      const bool crLf = *at == '\r';
      lineEnd = static_cast<std::size_t>(at - data);
      next = lineEnd + (crLf ? 2 : 1);
      lineEnded_ = true;
      break;
    }
    scanned = end_ - begin_;
    if (scanned > longestLine_) throwLineTooLong();
    if (!fill()) {
      lineEnd = end_;
      next = end_;
      lineEnded_ = false;
      break;
    }
  }
  if (lineEnd - begin_ > longestLine_) throwLineTooLong();
  std::string_view raw(buffer_.data() + begin_, lineEnd - begin_);
  consumed_ += next - begin_;
  begin_ = next;
  ++lineNo_;
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);  // before the file's end
  lineAscii_ = ascii_ || isAscii(raw);
  if (!loneCr && (lineAscii_ || encoding_ == LineEncoding::Utf8)) return raw;
  return decodeLine(raw);
}

void LineReader::throwLineTooLong() const {
  throw Error(placeText(path_, lineNo_ + 1) + "line longer than " + std::to_string(longestLine_) +
              " bytes");
}

std::string_view LineReader::decodeLine(std::string_view raw) {
  // A lone CR is dropped. CR is never part of a multi-byte character in the
  // code pages in use, so the pieces between CRs decode on their own.
  line_.clear();
  std::uint64_t crs = 0;
  std::size_t start = 0;
  while (start <= raw.size()) {
    std::size_t cr = raw.find('\r', start);
    if (cr == std::string_view::npos) {
      cr = raw.size();
    } else {
      ++crs;
    }
    if (encoding_ == LineEncoding::Utf8) {
      line_.append(raw.substr(start, cr - start));
    } else {
      decodeLegacyAppend(raw.substr(start, cr - start), line_);
    }
    start = cr + 1;
  }
  if (crs > 0) {
    if (crLines_++ == 0) firstCrLine_ = lineNo_;
    loneCrs_ += crs;
  }
  return line_;
}

std::string LineReader::cutShortText() const {
  if (lineEnded_ || !mark_ || begin_ != end_ || size_ <= read_ + 1) return std::string();
  const std::uint64_t after = size_ - read_ - 1;
  return "byte 1A (end of text) inside this line; " + std::to_string(after) +
         (after == 1 ? " byte" : " bytes") + " after it not read";
}

std::vector<std::string> LineReader::unreadWarnings() const {
  std::vector<std::string> warnings;
  if (crLines_ > 0) {
    std::string text = placeText(path_, firstCrLine_) + std::to_string(loneCrs_) +
                       (loneCrs_ == 1 ? " CR" : " CRs") +
                       " not followed by LF dropped from this line";
    if (crLines_ > 1) {
      text +=
          " and " + std::to_string(crLines_ - 1) + (crLines_ == 2 ? " later one" : " later ones");
    }
    warnings.push_back(text + "; only LF and CR LF end a line");
  }
  // Only once every line before the 1A is read; read_ is the 1A's offset.
  if (mark_ && begin_ == end_ && size_ > read_ + 1) {
    // The 1A stands in the last line read, unless that one ended with a break.
    const std::int64_t line = lineNo_ == 0 || lineEnded_ ? lineNo_ + 1 : lineNo_;
    const std::uint64_t after = size_ - read_ - 1;
    warnings.push_back(placeText(path_, line) + "byte 1A ends the text here; " +
                       std::to_string(after) + (after == 1 ? " byte" : " bytes") +
                       " after it not read");
  }
  return warnings;
}

void LineReader::reopen() {
  if (fd_ < 0) throwIoError(EBADF);
  if (lseek(fd_, 0, SEEK_SET) < 0) throwIoError(errno);
  begin_ = end_ = 0;
  eof_ = false;
  mark_ = false;
  lineEnded_ = false;
  lineAscii_ = true;
  ascii_ = true;
  consumed_ = 0;
  read_ = 0;
  lineNo_ = 0;
  crLines_ = 0;
  firstCrLine_ = 0;
  loneCrs_ = 0;
}

void LineReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace core

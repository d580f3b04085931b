#ifndef VOLTARYN_CORE_TEXT_LINE_READER_H_
#define VOLTARYN_CORE_TEXT_LINE_READER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// How the bytes of a text file stand for its characters.
enum class LineEncoding { LegacyCodePage, Utf8 };

// A text file read sequentially, one line at a time, in the legacy code page
// (or in UTF-8, for the files that are written in it).
// Only LF and CR LF end a line; a CR not followed by LF is dropped from the
// line; byte 1A ends the file; a byte-order mark is not recognised. Reads in
// large blocks into one reused buffer. A line may be at most longestLine
// bytes long, so that a file without line breaks is never read into memory
// whole.
class LineReader {
 public:
  // Far above any line of the system's files, which are a few hundred bytes.
  static constexpr std::size_t kLongestLine = std::size_t{16} << 20;  // 16 MiB

  // Opens the file read-only. Throws Error with the message of the failure:
  // "File not found", "Invalid filename", "File access denied",
  // "Too many open files" or "I/O error <errno>". Tests may lower
  // `longestLine`.
  explicit LineReader(const std::string& path, std::size_t longestLine = kLongestLine);
  // The same for a file in `encoding`; UTF-8 lines are handed out as they are.
  LineReader(const std::string& path, LineEncoding encoding,
             std::size_t longestLine = kLongestLine);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // True when no byte remains (or the next byte is 1A).
  bool atEnd();
  // The next line as UTF-8, without its line end. The view stays valid until
  // the next call on this reader. Past the end it gives an empty text.
  // Throws Error "<path>:<line>: line longer than <longestLine> bytes".
  std::string_view readLine();
  // True when the reader is at its end because of a byte 1A, not because the
  // file ended: bytes follow that a reader of other files must not drop.
  bool atEndMark();
  // True when the last line read ended with a line break.
  bool lastLineEnded() const { return lineEnded_; }
  // When a byte 1A that other bytes follow ended the last line read before
  // its line break: "byte 1A (end of text) inside this line; <n> bytes after
  // it not read", for a caller whose work on that line fails to say so
  // instead of what the line lacks. Empty otherwise.
  std::string cutShortText() const;
  // True when the last line read holds only ASCII (so its bytes are its
  // characters in the legacy code page and in UTF-8 alike).
  bool lastLineAscii() const { return lineAscii_; }
  // What the reader has not read as the lines of the file so far, for the
  // caller to pass on as warnings, each "<path>:<line>: <what>":
  //   "byte 1A ends the text here; <n> bytes after it not read" once the
  //     reader stopped at a 1A that other bytes follow (a 1A as the last
  //     byte loses nothing), <line> being the line it stands in;
  //   "<n> CRs not followed by LF dropped from this line; only LF and CR LF
  //     end a line" ("... from this line and <k> later ones" when more lines
  //     hold them), <line> being the first such line.
  // Empty when the lines read are all the file holds.
  std::vector<std::string> unreadWarnings() const;
  // Starts again at the first line.
  void reopen();
  // Releases the file; later calls other than close fail.
  void close();

  // Bytes consumed so far and the file's size, for progress displays.
  std::uint64_t position() const { return consumed_; }
  std::uint64_t size() const { return size_; }

 private:
  bool fill();  // reads the next block; false when it added no byte
  [[noreturn]] void throwLineTooLong() const;
  // Copies `raw` into line_ without lone CRs, decoded to UTF-8, and counts
  // those CRs.
  std::string_view decodeLine(std::string_view raw);

  int fd_ = -1;
  std::string path_;
  std::size_t longestLine_;
  LineEncoding encoding_;
  std::string buffer_;     // raw bytes of the current block(s)
  std::size_t begin_ = 0;  // first unread byte in buffer_
  std::size_t end_ = 0;    // end of valid bytes in buffer_
  bool eof_ = false;       // no more bytes from the file (or 1A seen)
  bool mark_ = false;      // 1A seen
  bool lineEnded_ = false;
  bool lineAscii_ = true;
  bool ascii_ = true;  // every byte in [begin_, end_) is ASCII: lines need no decoding
  std::string line_;   // scratch for lines that need copying or decoding
  std::uint64_t consumed_ = 0;
  std::uint64_t size_ = 0;
  std::uint64_t read_ = 0;   // bytes read from the file, up to a 1A
  std::int64_t lineNo_ = 0;  // lines handed out
  // Lines read with CRs that were not line ends, and those CRs.
  std::int64_t crLines_ = 0;
  std::int64_t firstCrLine_ = 0;
  std::uint64_t loneCrs_ = 0;
};

}  // namespace core

#endif  // VOLTARYN_CORE_TEXT_LINE_READER_H_

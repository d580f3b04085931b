#ifndef VOLTARYN_CORE_TEXT_LINE_LIST_H_
#define VOLTARYN_CORE_TEXT_LINE_LIST_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace core {

enum class TextEncoding { Legacy, Utf8, Utf16LE, Utf16BE };

// An ordered list of text lines (UTF-8) that is loaded from and saved to a
// text file whole, remembering the encoding it was loaded with. The lines are
// kept in one buffer, so a list of millions of short lines costs little more
// than their text.
class LineList {
 public:
  LineList() = default;

  // Replaces all lines with those of the file. The encoding follows the
  // byte-order mark (EF BB BF, FF FE, FE FF; the mark is skipped), else the
  // legacy code page. A line ends at CR LF, lone LF or lone CR.
  // Throws Error "Cannot open file \"<path>\". <reason>".
  void loadFromFile(const std::string& path);
  // The same from bytes already in memory (used by tests).
  void loadFromBytes(std::string_view bytes);

  // Writes every line followed by CR LF in the remembered encoding, with its
  // mark; a list never loaded is written in the legacy code page without one.
  // The file is written to a temporary file beside it and renamed over the
  // target, so a failed save leaves the earlier file intact.
  // Throws Error "Cannot create file \"<path>\". <reason>".
  void saveToFile(const std::string& path) const;
  // The bytes saveToFile writes (used by tests).
  std::string toBytes() const;

  std::size_t count() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  // The line at `index`; the view lives until the list changes.
  // Throws Error "List index out of bounds (<index>)".
  std::string_view at(long long index) const;
  std::string_view operator[](std::size_t index) const;  // unchecked

  void append(std::string_view line);
  void clear();

  TextEncoding encoding() const { return encoding_; }

 private:
  // Takes the file's bytes as the list's text, decoded unless already UTF-8.
  void loadFromText(std::string&& bytes);
  // Turns text_ into lines, ignoring its first `skip` bytes (a mark).
  void splitText(std::size_t skip);

  std::string text_;                 // all lines back to back
  std::vector<std::size_t> starts_;  // start of each line in text_
  TextEncoding encoding_ = TextEncoding::Legacy;
};

}  // namespace core

#endif  // VOLTARYN_CORE_TEXT_LINE_LIST_H_

#ifndef VOLTARYN_CORE_RECORDS_DAY_SUMMARY_HEADER_H_
#define VOLTARYN_CORE_RECORDS_DAY_SUMMARY_HEADER_H_

#include <string>
#include <string_view>

#include "core/error.h"
#include "core/records/day_record_format.h"
#include "core/text/line_list.h"

namespace core {

// The readers of a day summary file skip its first line as the header. A
// file without it would lose its first day record, and a stray byte-order
// mark turns the whole file into other characters; both are refused.

// Returns when the first of `lines`, the lines of the day summary file
// `path`, is exactly `header` (OutHeader). Throws Error otherwise:
// "<path>:1: expected the day summary header \"<header>\"", followed by
// ", found an empty file" when there is no line, or by "; the file begins
// with a UTF-16 byte-order mark" when the file was read as UTF-16.
inline void checkDaySummaryHeader(const std::string& path, const LineList& lines,
                                  std::string_view header = kOutHeader) {
  if (!lines.empty() && lines[0] == header) return;
  std::string text =
      placeText(path, 1) + "expected the day summary header \"" + std::string(header) + "\"";
  if (lines.empty()) {
    text += ", found an empty file";
  } else if (lines.encoding() == TextEncoding::Utf16LE ||
             lines.encoding() == TextEncoding::Utf16BE) {
    text += "; the file begins with a UTF-16 byte-order mark";
  }
  throw Error(text);
}

}  // namespace core

#endif  // VOLTARYN_CORE_RECORDS_DAY_SUMMARY_HEADER_H_

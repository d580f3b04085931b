#ifndef VOLTARYN_CORE_EXPORT_XLSX_WRITER_H_
#define VOLTARYN_CORE_EXPORT_XLSX_WRITER_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/row_view.h"

namespace core {

// Writes one result set as an XLSX workbook of one sheet: the header row in
// bold, frozen, with an auto-filter over every column; whole numbers and
// reals as numbers, texts as text (a car number 305.0020 keeps its zeros),
// NULL as an empty cell. A text that is a date, a time of day or both, as
// the day records write them (kindOfText), becomes an Excel date or time
// shown as the text was. Every other text is a string cell: one beginning
// with '=', '+', '-' or '@' stays text and never becomes a formula. Rows go to disk as they come
// (libxlsxwriter's constant-memory mode). end() builds the workbook and writes `path` whole through
// the staged writer; without end() no file appears. Throws Error: "XLSX holds at most 1048575 rows
// under its header", "Cannot write XLSX \"<path>\": <reason>", or the staged writer's message.
class XlsxWriter : public RowSink {
 public:
  static constexpr std::size_t kMaxRows = 1048575;

  explicit XlsxWriter(std::string path);
  ~XlsxWriter() override;
  XlsxWriter(const XlsxWriter&) = delete;
  XlsxWriter& operator=(const XlsxWriter&) = delete;

  // How a text cell is written: a date "yyyy-mm-dd" (a real day of 1900 to
  // 9999), a time of day "hh:mm:ss" (00:00:00 to 23:59:59) or both
  // "yyyy-mm-dd hh:mm:ss" become numbers, `serial` being Excel's day count
  // (a time of day its fraction of a day); any other text stays text.
  enum class TextKind { Text, Date, Time, DateTime };
  static TextKind kindOfText(std::string_view text, double& serial);

  void begin(const std::vector<std::string>& columns) override;
  void row(const RowView& row) override;
  void end() override;

 private:
  void check(int error) const;

  std::string path_;
  std::string tempPath_;  // the workbook libxlsxwriter writes, then copied to path_
  struct Book;
  std::unique_ptr<Book> book_;
  std::size_t rows_ = 0;
  int columns_ = 0;
};

}  // namespace core

#endif  // VOLTARYN_CORE_EXPORT_XLSX_WRITER_H_

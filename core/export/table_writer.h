#ifndef VOLTARYN_CORE_EXPORT_TABLE_WRITER_H_
#define VOLTARYN_CORE_EXPORT_TABLE_WRITER_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/row_view.h"

namespace core {

enum class TableFormat { Csv, Tsv, Json, Xlsx };

// "csv", "tsv", "json" or "xlsx". Throws Error "Unknown format '<text>'
// (csv, tsv, json or xlsx)".
TableFormat parseTableFormat(std::string_view text);

// The format that the extension of an output file's name asks for, compared
// without regard to case: ".tsv" TSV, ".json" JSON, ".xlsx" XLSX; ".csv" and
// any other name CSV.
TableFormat tableFormatOfName(std::string_view path);

// Whether a text cell of CSV or TSV gets a single quote in front so that a
// spreadsheet program shows it as text instead of running it as a formula:
// a text beginning with '=', '+', '-', '@', TAB or CR (the OWASP guard
// against CSV injection), unless it is a plain decimal number ("-3.5",
// "+12", "1e-5") or a lone "-" (the vehicle index's "no value"), which no
// spreadsheet takes for a formula.
bool needsFormulaGuard(std::string_view text);

// Writes one result set as text, in UTF-8:
//  - CSV (RFC 4180): a header row, fields separated by ',', a field holding
//    ',', '"', CR or LF quoted with inner quotes doubled, rows ended by CR LF;
//    with `byteOrderMark` the bytes start with EF BB BF, so that spreadsheet
//    programs read the text as UTF-8.
//  - TSV: a header row, fields separated by TAB, rows ended by LF; a TAB,
//    CR, LF or '\' inside a field is written as \t, \r, \n or \\.
//  - JSON: an array with one object per row, names from the header, numbers
//    as numbers (a real that is not finite as null), NULL as null.
// NULL is an empty field in CSV and TSV; a text field (a column name too)
// that needsFormulaGuard() gets a ' in front, so "=1+2" is written '=1+2. Numbers are written as
// the grid shows them: whole numbers in digits, reals as the shortest text that reads back as the
// same value. The bytes go to `output` in blocks of about 1 MiB and at end(). Not for
// TableFormat::Xlsx (see xlsx_writer.h).
class TableWriter : public RowSink {
 public:
  using Output = std::function<void(std::string_view bytes)>;

  TableWriter(TableFormat format, bool byteOrderMark, Output output);

  void begin(const std::vector<std::string>& columns) override;
  void row(const RowView& row) override;
  void end() override;

  std::size_t rowCount() const { return rows_; }

 private:
  void field(std::string_view text);  // with the formula guard
  void plainField(std::string_view text);
  void flushIfFull();

  TableFormat format_;
  bool byteOrderMark_;
  Output output_;
  std::string buffer_;
  std::vector<std::string> jsonNames_;  // each name as a JSON string and ':'
  std::size_t rows_ = 0;
};

}  // namespace core

#endif  // VOLTARYN_CORE_EXPORT_TABLE_WRITER_H_

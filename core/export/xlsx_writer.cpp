#include "core/export/xlsx_writer.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/error.h"
#include "core/text/staged_file.h"
#include "core/text/strings.h"

namespace core {

struct XlsxWriter::Book {
  lxw_workbook* workbook = nullptr;
  lxw_worksheet* sheet = nullptr;
  lxw_format* bold = nullptr;
  lxw_format* date = nullptr;      // yyyy-mm-dd
  lxw_format* time = nullptr;      // hh:mm:ss
  lxw_format* dateTime = nullptr;  // yyyy-mm-dd hh:mm:ss
};

namespace {

// A fresh empty file in the system's temporary folder for the workbook.
std::string makeTemporary() {
  std::string name = (std::filesystem::temp_directory_path() / "voltaryn-xlsx-XXXXXX").string();
  const int fd = mkstemp(name.data());
  if (fd < 0) throw Error("Cannot create a temporary file in " + name);
  close(fd);
  return name;
}

int digits(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// The calendar date of "yyyy-mm-dd" at the start of `text` into `out`: a real
// day of the years an Excel date can hold (1900 to 9999).
bool readDate(std::string_view text, lxw_datetime& out) {
  if (!hasShape(text.substr(0, 10), "9999-99-99")) return false;
  out.year = digits(text, 0, 4);
  out.month = digits(text, 5, 2);
  out.day = digits(text, 8, 2);
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (out.year < 1900 || out.month < 1 || out.month > 12 || out.day < 1 ||
      out.day > kDays[out.month - 1]) {
    return false;
  }
  const bool leap = (out.year % 4 == 0 && out.year % 100 != 0) || out.year % 400 == 0;
  return out.month != 2 || out.day < 29 || leap;
}

// The time of day "hh:mm:ss" at `at` in `text` into `out`: 00:00:00 to 23:59:59.
bool readTime(std::string_view text, std::size_t at, lxw_datetime& out) {
  if (!hasShape(text.substr(at), "99:99:99")) return false;
  out.hour = digits(text, at, 2);
  out.min = digits(text, at + 3, 2);
  out.sec = digits(text, at + 6, 2);
  return out.hour < 24 && out.min < 60 && out.sec < 60;
}

}  // namespace

XlsxWriter::TextKind XlsxWriter::kindOfText(std::string_view text, double& serial) {
  lxw_datetime value = {};
  TextKind kind = TextKind::Text;
  if (text.size() == 10 && readDate(text, value)) {
    kind = TextKind::Date;
  } else if (text.size() == 8 && readTime(text, 0, value)) {
    kind = TextKind::Time;
  } else if (text.size() == 19 && text[10] == ' ' && readDate(text, value) &&
             readTime(text, 11, value)) {
    kind = TextKind::DateTime;
  }
  if (kind == TextKind::Time) {
    serial = (value.hour * 3600.0 + value.min * 60.0 + value.sec) / 86400.0;
  } else if (kind != TextKind::Text) {
    serial = lxw_datetime_to_excel_datetime(&value);
  }
  return kind;
}

XlsxWriter::XlsxWriter(std::string path) : path_(std::move(path)) {}

XlsxWriter::~XlsxWriter() {
  if (book_) workbook_close(book_->workbook);  // frees it; the file is thrown away
  if (!tempPath_.empty()) std::remove(tempPath_.c_str());
}

void XlsxWriter::check(int error) const {
  if (error != LXW_NO_ERROR) {
    throw Error("Cannot write XLSX \"" + path_ +
                "\": " + lxw_strerror(static_cast<lxw_error>(error)));
  }
}

void XlsxWriter::begin(const std::vector<std::string>& columns) {
  tempPath_ = makeTemporary();
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;
  std::string tmpdir = std::filesystem::temp_directory_path().string();
  options.tmpdir = tmpdir.data();
  book_ = std::make_unique<Book>();
  book_->workbook = workbook_new_opt(tempPath_.c_str(), &options);
  if (!book_->workbook) throw Error("Cannot write XLSX \"" + path_ + "\": out of memory");
  book_->sheet = workbook_add_worksheet(book_->workbook, nullptr);
  book_->bold = workbook_add_format(book_->workbook);
  format_set_bold(book_->bold);
  const auto numberFormat = [this](const char* pattern) {
    lxw_format* format = workbook_add_format(book_->workbook);
    format_set_num_format(format, pattern);
    return format;
  };
  book_->date = numberFormat("yyyy-mm-dd");
  book_->time = numberFormat("hh:mm:ss");
  book_->dateTime = numberFormat("yyyy-mm-dd hh:mm:ss");
  columns_ = static_cast<int>(columns.size());
  for (int c = 0; c < columns_; ++c) {
    check(worksheet_write_string(book_->sheet, 0, static_cast<lxw_col_t>(c),
                                 columns[static_cast<std::size_t>(c)].c_str(), book_->bold));
  }
  worksheet_freeze_panes(book_->sheet, 1, 0);
}

void XlsxWriter::row(const RowView& row) {
  if (rows_ >= kMaxRows) {
    throw Error("XLSX holds at most " + std::to_string(kMaxRows) + " rows under its header");
  }
  ++rows_;
  const auto r = static_cast<lxw_row_t>(rows_);
  std::string text;
  for (int c = 0; c < row.size(); ++c) {
    const auto col = static_cast<lxw_col_t>(c);
    switch (row.kind(c)) {
      case CellKind::Integer:
        check(worksheet_write_number(book_->sheet, r, col, static_cast<double>(row.integer(c)),
                                     nullptr));
        break;
      case CellKind::Real:
        if (std::isfinite(row.real(c))) {
          check(worksheet_write_number(book_->sheet, r, col, row.real(c), nullptr));
        }
        break;
      case CellKind::Text: {
        double serial = 0;
        const TextKind kind = kindOfText(row.text(c), serial);
        if (kind != TextKind::Text) {
          lxw_format* format = kind == TextKind::Date   ? book_->date
                               : kind == TextKind::Time ? book_->time
                                                        : book_->dateTime;
          check(worksheet_write_number(book_->sheet, r, col, serial, format));
          break;
        }
        // A string cell, never a formula, whatever its first character.
        text.assign(row.text(c));  // the library wants it ended by a zero
        if (!text.empty())
          check(worksheet_write_string(book_->sheet, r, col, text.c_str(), nullptr));
        break;
      }
      default:
        break;
    }
  }
}

void XlsxWriter::end() {
  if (columns_ > 0) {
    check(worksheet_autofilter(book_->sheet, 0, 0, static_cast<lxw_row_t>(rows_),
                               static_cast<lxw_col_t>(columns_ - 1)));
  }
  const lxw_error closed = workbook_close(book_->workbook);
  book_.reset();
  check(closed);
  std::ifstream in(tempPath_, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  StagedFile file(path_);
  file.append(bytes.view());
  file.commit();
}

}  // namespace core

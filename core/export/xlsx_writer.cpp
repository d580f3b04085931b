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

namespace core {

struct XlsxWriter::Book {
  lxw_workbook* workbook = nullptr;
  lxw_worksheet* sheet = nullptr;
  lxw_format* bold = nullptr;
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

}  // namespace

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
      case CellKind::Text:
        text.assign(row.text(c));  // the library wants it ended by a zero
        if (!text.empty())
          check(worksheet_write_string(book_->sheet, r, col, text.c_str(), nullptr));
        break;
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

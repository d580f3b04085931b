#include "core/export/table_writer.h"

#include <cctype>
#include <cmath>

#include "core/error.h"
#include "core/text/paths.h"
#include "core/text/strings.h"

namespace core {

namespace {

constexpr std::size_t kBlockBytes = 1 << 20;

}  // namespace

namespace {

// Whether `text` is a decimal number as a spreadsheet reads one: a sign,
// digits with at most one '.', an optional exponent.
bool isPlainNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  std::size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const std::size_t exponent = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == exponent) return false;
  }
  return i == text.size();
}

}  // namespace

bool needsFormulaGuard(std::string_view text) {
  if (text.empty()) return false;
  switch (text[0]) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
      return !isPlainNumber(text) && text != "-";
    default:
      return false;
  }
}

TableFormat parseTableFormat(std::string_view text) {
  if (text == "csv") return TableFormat::Csv;
  if (text == "tsv") return TableFormat::Tsv;
  if (text == "json") return TableFormat::Json;
  if (text == "xlsx") return TableFormat::Xlsx;
  throw Error("Unknown format '" + std::string(text) + "' (csv, tsv, json or xlsx)");
}

TableFormat tableFormatOfName(std::string_view path) {
  const std::string_view extension = extensionOf(path);
  if (equalsIgnoringCase(extension, ".tsv")) return TableFormat::Tsv;
  if (equalsIgnoringCase(extension, ".json")) return TableFormat::Json;
  if (equalsIgnoringCase(extension, ".xlsx")) return TableFormat::Xlsx;
  return TableFormat::Csv;
}

TableWriter::TableWriter(TableFormat format, bool byteOrderMark, Output output)
    : format_(format), byteOrderMark_(byteOrderMark), output_(std::move(output)) {
  buffer_.reserve(kBlockBytes + 4096);
}

void TableWriter::field(std::string_view text) {
  if (needsFormulaGuard(text)) {
    std::string guarded(1, '\'');
    guarded += text;
    plainField(guarded);
  } else {
    plainField(text);
  }
}

void TableWriter::plainField(std::string_view text) {
  if (format_ == TableFormat::Csv) {
    appendCsvField(buffer_, text);
    return;
  }
  for (char c : text) {
    switch (c) {
      case '\t':
        buffer_ += "\\t";
        break;
      case '\r':
        buffer_ += "\\r";
        break;
      case '\n':
        buffer_ += "\\n";
        break;
      case '\\':
        buffer_ += "\\\\";
        break;
      default:
        buffer_ += c;
    }
  }
}

void TableWriter::begin(const std::vector<std::string>& columns) {
  if (byteOrderMark_ && format_ == TableFormat::Csv) buffer_ += "\xEF\xBB\xBF";
  if (format_ == TableFormat::Json) {
    for (const std::string& name : columns) {
      buffer_.clear();
      appendJsonString(buffer_, name);
      jsonNames_.push_back(buffer_ + ':');
    }
    buffer_.clear();
    buffer_ += '[';
    return;
  }
  const char separator = format_ == TableFormat::Csv ? ',' : '\t';
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (c > 0) buffer_ += separator;
    field(columns[c]);
  }
  buffer_ += format_ == TableFormat::Csv ? "\r\n" : "\n";
}

void TableWriter::row(const RowView& row) {
  char number[32];
  const bool json = format_ == TableFormat::Json;
  if (json) buffer_ += rows_ == 0 ? "\n{" : ",\n{";
  const char separator = format_ == TableFormat::Csv ? ',' : '\t';
  for (int c = 0; c < row.size(); ++c) {
    if (json) {
      if (c > 0) buffer_ += ',';
      buffer_ += jsonNames_[static_cast<std::size_t>(c)];
    } else if (c > 0) {
      buffer_ += separator;
    }
    switch (row.kind(c)) {
      case CellKind::Integer:
        buffer_.append(number, numberText(row.integer(c), number));
        break;
      case CellKind::Real: {
        const double value = row.real(c);
        if (json && !std::isfinite(value)) {
          buffer_ += "null";
        } else {
          buffer_.append(number, numberText(value, number));
        }
        break;
      }
      case CellKind::Text:
        if (json) {
          appendJsonString(buffer_, row.text(c));
        } else {
          field(row.text(c));
        }
        break;
      default:
        if (json) buffer_ += "null";
    }
  }
  buffer_ += json ? "}" : format_ == TableFormat::Csv ? "\r\n" : "\n";
  ++rows_;
  flushIfFull();
}

void TableWriter::end() {
  if (format_ == TableFormat::Json) buffer_ += "\n]\n";
  output_(buffer_);
  buffer_.clear();
}

void TableWriter::flushIfFull() {
  if (buffer_.size() < kBlockBytes) return;
  output_(buffer_);
  buffer_.clear();
}

}  // namespace core

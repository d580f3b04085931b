#ifndef VOLTARYN_CORE_PLACES_CSV_LINE_H_
#define VOLTARYN_CORE_PLACES_CSV_LINE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/text/strings.h"
#include "core/values/format.h"

namespace core::places_detail {

// One line of the stops or places file, built field by field in the
// conventions of the drives step's files.
class CsvLine {
 public:
  CsvLine& text(std::string_view value) {
    if (!first_) line_ += ',';
    first_ = false;
    appendCsvField(line_, value);
    return *this;
  }
  CsvLine& number(std::int64_t value) { return text(std::to_string(value)); }
  CsvLine& fixed(double value, int decimals) { return text(formatFixed(value, decimals)); }
  // A state of charge: at most three decimals, no trailing zeros ("81.5", "80").
  CsvLine& soc(double value) {
    std::string digits = formatRounded(value, 3);
    if (digits.find('.') != std::string::npos) {
      while (digits.back() == '0') digits.pop_back();
      if (digits.back() == '.') digits.pop_back();
    }
    if (digits == "-0") digits = "0";
    return text(digits);
  }
  CsvLine& date(double value) { return text(formatDate(value)); }
  CsvLine& time(double value) { return text(formatTime(value)); }
  std::string done() { return std::move(line_); }

 private:
  std::string line_;
  bool first_ = true;
};

}  // namespace core::places_detail

#endif  // VOLTARYN_CORE_PLACES_CSV_LINE_H_

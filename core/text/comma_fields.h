#ifndef VOLTARYN_CORE_TEXT_COMMA_FIELDS_H_
#define VOLTARYN_CORE_TEXT_COMMA_FIELDS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The fields of one line by the comma-text rule: blanks (codes 1 to 32)
// separate fields as well as commas, double quotes enclose a field ("" inside
// stands for one quote), a NUL ends the line. Reused from line to line without
// allocating: the fields are views into the line, or into a scratch buffer of
// this object for quoted fields that hold a doubled quote.
class CommaFields {
 public:
  CommaFields() = default;
  explicit CommaFields(std::string_view line) { split(line); }

  // Splits `line`, replacing the fields. `line` must outlive the fields.
  void split(std::string_view line);

  std::size_t count() const { return fields_.size(); }
  // Field `index`, from 0. Throws Error "List index out of bounds (<index>)".
  std::string_view at(long long index) const;
  std::string_view operator[](std::size_t index) const { return fields_[index]; }

 private:
  // Splits a line that holds no blank, quote or NUL; false (with some fields
  // already added) when it finds one.
  bool splitPlain(std::string_view line);
  // The full rule, for every line.
  void splitGeneral(std::string_view line);
  // Appends the quoted field that starts after the opening quote at `p`;
  // returns the position after its closing quote.
  const char* splitQuoted(const char* p, const char* end, std::size_t lineSize);

  std::vector<std::string_view> fields_;
  std::string scratch_;
};

}  // namespace core

#endif  // VOLTARYN_CORE_TEXT_COMMA_FIELDS_H_

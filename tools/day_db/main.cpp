// make_day_db ROWS FILE: writes the generated day database of
// tools/day_db/day_db.h for the query tests and benchmarks.
#include <charconv>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "tools/day_db/day_db.h"

namespace {

// ROWS: decimal digits only.
bool parseRows(std::string_view text, long& rows) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rows);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Usage: make_day_db ROWS FILE\n";
    return 2;
  }
  long rows = 0;
  if (!parseRows(argv[1], rows)) {
    std::cerr << "ROWS must be a number\n";
    return 2;
  }
  try {
    daydb::makeDayDatabase(argv[2], rows);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}

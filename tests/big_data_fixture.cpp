/*
 * Builds BigData day records for tests and writes them into a SQLite file. plainDay gives one
 * complete 22-column row, dayWith copies it and replaces the columns it finds by name in
 * core::columns::kBigData, and writeBigData creates the table and inserts the rows through one
 * prepared statement inside one transaction. check turns any unexpected return code into an
 * exception carrying the engine's message.
 */
#include "tests/big_data_fixture.h"

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <variant>

#include "core/store/big_data_store.h"

namespace testing_util {

namespace {

// Throws std::runtime_error with the engine's message unless `rc` is `expected`.
void check(sqlite3* db, int rc, int expected = SQLITE_OK) {
  if (rc != expected) throw std::runtime_error(std::string("fixture: ") + sqlite3_errmsg(db));
}

// Binds by the alternative the variant holds; any other alternative becomes NULL. SQLITE_TRANSIENT
// has SQLite copy the text, so the string need not outlive the call.
int bind(sqlite3_stmt* insert, int index, const core::Value& value) {
  if (const auto* n = std::get_if<std::int64_t>(&value))
    return sqlite3_bind_int64(insert, index, *n);
  if (const auto* r = std::get_if<double>(&value)) return sqlite3_bind_double(insert, index, *r);
  if (const auto* s = std::get_if<std::string>(&value)) {
    return sqlite3_bind_text(insert, index, s->data(), static_cast<int>(s->size()),
                             SQLITE_TRANSIENT);
  }
  return sqlite3_bind_null(insert, index);
}

}  // namespace

DayRow plainDay() {
  using I = std::int64_t;
  return {I{1},
          I{1},
          std::string("100.0001"),
          std::string("2021-03-01"),
          I{1200},
          I{1300},
          I{500},
          std::string("01:00:00"),
          std::string("08:00:00"),
          std::string("00:00:00"),
          std::string("00:00:00"),
          1.0 / 24,
          0.0,
          I{80},
          I{60},
          std::string("A1"),
          I{1},
          I{3600},
          37.5,
          127.25,
          std::string("서울"),
          std::string("택시")};
}

DayRow dayWith(std::initializer_list<std::pair<std::string_view, core::Value>> changes) {
  DayRow row = plainDay();
  const auto& fields = core::columns::kBigData;
  // Each name is found by a linear search; if a name is given twice, the later value wins.
  for (const auto& [name, value] : changes) {
    std::size_t i = 0;
    while (i < fields.size() && fields[i].name != name) ++i;
    if (i == fields.size()) {
      throw std::runtime_error("fixture: no column " + std::string(name) + " in table BigData");
    }
    row[i] = value;
  }
  return row;
}

void writeBigData(const std::string& path, const std::vector<DayRow>& rows) {
  sqlite3* db = nullptr;
  const int opened = sqlite3_open(path.c_str(), &db);
  // Closes the connection on every exit, including a throw from check, which still reads the
  // message from db.
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close);
  check(db, opened);
  // The create runs after BEGIN, so the table and all inserts become visible only at COMMIT; a
  // throw leaves them uncommitted.
  const std::string create = "BEGIN; " + core::bigDataCreateSql();
  check(db, sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr));
  sqlite3_stmt* raw = nullptr;
  check(db, sqlite3_prepare_v2(db,
                               "INSERT INTO BigData VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               -1, &raw, nullptr));
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> insert(raw, sqlite3_finalize);
  for (const DayRow& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      // SQLite parameters are 1-based: row[0] fills the first "?".
      check(db, bind(raw, static_cast<int>(i) + 1, row[i]));
    }
    check(db, sqlite3_step(raw), SQLITE_DONE);
    // Reset lets the same statement run for the next row, whose binds overwrite these.
    sqlite3_reset(raw);
  }
  insert.reset();
  check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
}

}  // namespace testing_util

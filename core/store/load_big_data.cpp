#include "core/store/load_big_data.h"

#include <optional>

#include "core/error.h"
#include "core/records/day_record_fields.h"
#include "core/store/big_data_store.h"
#include "core/store/gps_sources.h"
#include "core/store/sqlite_statement.h"
#include "core/text/line_reader.h"
#include "core/text/paths.h"
#include "core/values/parse.h"

namespace core {

namespace {

// Splits by the day record's rule (core/records/day_record_fields.h); throws
// when there are not 22 fields.
void splitFields(std::string_view line, DayRecordFields& fields) {
  fields.split(line);
  if (fields.count() != columns::kBigData.size()) {
    throw Error(std::to_string(columns::kBigData.size()) + " fields expected, found " +
                std::to_string(fields.count()));
  }
}

// A number field by the integer and real rules of the values; an empty
// field is NULL. Throws Error "'<text>' is not a valid integer value" or
// "... floating point value".
Value integerValue(std::string_view text) {
  if (text.empty()) return std::monostate{};
  return std::int64_t{parseInt(text)};
}

Value realValue(std::string_view text) {
  if (text.empty()) return std::monostate{};
  return parseReal(text);
}

// True when the reader stopped at a byte 1A that other bytes follow. A 1A
// as the very last byte, as old editors end a text, loses nothing.
bool cutShort(LineReader& reader) {
  return reader.atEndMark() && reader.position() + 1 < reader.size();
}

[[noreturn]] void throwEndMark(const std::string& csvPath, std::size_t lineNo) {
  throw Error(placeText(csvPath, static_cast<long long>(lineNo)) +
              "byte 1A (end of text) inside the table");
}

void checkHeader(std::string_view line) {
  DayRecordFields names;
  splitFields(line, names);
  const auto& fields = columns::kBigData;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (names.at(i) != fields[i].name) {
      throw Error("column " + std::to_string(i + 1) + " of the header is '" +
                  std::string(names.at(i)) + "', expected '" + std::string(fields[i].name) + "'");
    }
  }
}

// Rolls the transaction back unless it was committed.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db) { execute(db, "BEGIN IMMEDIATE"); }
  ~Transaction() {
    if (db_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void commit() {
    execute(db_, "COMMIT");
    db_ = nullptr;
  }

 private:
  sqlite3* db_;
};

// Binds the 22 fields of one data line to the insert. Texts are bound
// without a copy: the line must stay unchanged until the insert has run.
void bindLine(std::string_view line, DayRecordFields& fields, sqlite3_stmt* insert, sqlite3* db) {
  splitFields(line, fields);
  const auto& defs = columns::kBigData;
  for (std::size_t i = 0; i < defs.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    int rc;
    if (defs[i].type == ColumnType::Text) {
      const std::string_view text = fields.at(i);
      rc = sqlite3_bind_text(insert, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_STATIC);
    } else {
      Value v = defs[i].type == ColumnType::Integer ? integerValue(fields.at(i))
                                                    : realValue(fields.at(i));
      rc = std::visit(
          Overloaded{[&](std::monostate) { return sqlite3_bind_null(insert, index); },
                     [&](std::int64_t n) { return sqlite3_bind_int64(insert, index, n); },
                     [&](double n) { return sqlite3_bind_double(insert, index, n); },
                     [](const std::string&) { return SQLITE_MISUSE; }},
          v);
    }
    if (rc != SQLITE_OK) throwEngineError(db);
  }
}

}  // namespace

void parseBigDataLine(std::string_view line, std::array<Value, 22>& values) {
  DayRecordFields fields;
  splitFields(line, fields);
  const auto& defs = columns::kBigData;
  for (std::size_t i = 0; i < defs.size(); ++i) {
    switch (defs[i].type) {
      case ColumnType::Integer:
        values[i] = integerValue(fields.at(i));
        break;
      case ColumnType::Real:
        values[i] = realValue(fields.at(i));
        break;
      default:
        values[i] = std::string(fields.at(i));
    }
  }
}

std::size_t loadBigData(const std::string& csvPath, const std::string& dbPath,
                        std::vector<LoadedTable>* events) {
  LineReader reader(csvPath);
  Connection connection(dbPath);
  connection.connect();
  sqlite3* db = connection.handle();
  Transaction transaction(db);
  execute(db, "DROP TABLE IF EXISTS BigData");
  execute(db, bigDataCreateSql().c_str());
  Statement insert(db, insertSql("BigData", columns::kBigData));
  DayRecordFields fields;
  std::size_t lineNo = 0;
  std::size_t rows = 0;
  while (!reader.atEnd()) {
    std::string_view line = reader.readLine();
    ++lineNo;
    // A merged table is never cut short: a byte 1A inside it is a fault, not
    // the end of the table.
    if (!reader.lastLineEnded() && cutShort(reader)) throwEndMark(csvPath, lineNo);
    if (line.empty() && lineNo > 1) continue;  // an editor's blank line at the end
    try {
      if (lineNo == 1) {
        checkHeader(line);
        continue;
      }
      bindLine(line, fields, insert.get(), db);
    } catch (const Error& e) {
      // The line's own fault gets the place where it was found.
      throw Error(csvPath + ":" + std::to_string(lineNo) + ": " + e.what());
    }
    insert.step();
    insert.reset();
    ++rows;
  }
  if (cutShort(reader)) throwEndMark(csvPath, lineNo + 1);
  if (lineNo == 0) throw Error(csvPath + ":1: the header line is missing");
  insert.reset();
  std::vector<LoadedTable> loaded = loadEventTables(db, folderOf(csvPath));
  if (const std::optional<std::size_t> sources = recordGpsSources(db, folderOf(csvPath))) {
    loaded.push_back({"Sources", *sources});
  }
  transaction.commit();
  if (events != nullptr) *events = std::move(loaded);
  return rows;
}

}  // namespace core

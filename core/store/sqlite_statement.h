#ifndef VOLTARYN_CORE_STORE_SQLITE_STATEMENT_H_
#define VOLTARYN_CORE_STORE_SQLITE_STATEMENT_H_

// Internal to core/store: thin RAII over the SQLite C API. Every failure
// throws Error with the engine's own message.

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "core/error.h"
#include "core/store/value.h"

namespace core {

// The connection's last message. A failure of the database file itself
// (not a database, full, damaged, unreadable, read-only, locked) names the
// file: "Database \"<path>\": <message>".
inline std::string engineMessage(sqlite3* db) {
  std::string message = sqlite3_errmsg(db);
  switch (sqlite3_errcode(db) & 0xff) {
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_NOTADB: {
      const char* file = sqlite3_db_filename(db, "main");
      if (file != nullptr && *file != '\0')
        return "Database \"" + std::string(file) + "\": " + message;
      return message;
    }
    default:
      return message;
  }
}

// Throws Error engineMessage(db).
[[noreturn]] inline void throwEngineError(sqlite3* db) { throw Error(engineMessage(db)); }

// An identifier in double quotes, inner quotes doubled.
inline std::string quoteIdentifier(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// Runs statements that return nothing worth reading.
inline void execute(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throwEngineError(db);
}

// One prepared statement, finalized when the object goes.
class Statement {
 public:
  // Prepares the first statement of `sql`; tail() is what follows it. A text
  // of only blanks and comments gives an empty statement (get() null).
  Statement(sqlite3* db, std::string_view sql) : db_(db) {
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, &tail) !=
        SQLITE_OK) {
      throwEngineError(db);
    }
    tail_ = sql.substr(static_cast<std::size_t>(tail - sql.data()));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* get() const { return stmt_; }
  std::string_view tail() const { return tail_; }

  // Steps once: true for a row, false when done.
  bool step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throwEngineError(db_);
  }
  void reset() { sqlite3_reset(stmt_); }

  void bind(int index, const Value& value) {
    const int rc = std::visit(
        Overloaded{[&](std::monostate) { return sqlite3_bind_null(stmt_, index); },
                   [&](std::int64_t number) { return sqlite3_bind_int64(stmt_, index, number); },
                   [&](double number) { return sqlite3_bind_double(stmt_, index, number); },
                   [&](const std::string& s) {
                     return sqlite3_bind_text64(stmt_, index, s.data(), s.size(), SQLITE_TRANSIENT,
                                                SQLITE_UTF8);
                   }},
        value);
    if (rc != SQLITE_OK) throwEngineError(db_);
  }

  // Column `column` of the current row, by its stored type.
  Value column(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
      case SQLITE_INTEGER:
        return sqlite3_column_int64(stmt_, column);
      case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_, column);
      case SQLITE_NULL:
        return std::monostate{};
      default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return std::string(text ? text : "",
                           static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
      }
    }
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  std::string_view tail_;
};

}  // namespace core

#endif  // VOLTARYN_CORE_STORE_SQLITE_STATEMENT_H_

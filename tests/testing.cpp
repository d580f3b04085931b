/*
 * Test helpers shared by the suites: a temporary folder that deletes itself, whole-file reads and
 * writes that report failures through GoogleTest instead of throwing, a check that a call throws
 * core::Error with an exact message, a text dump of an SQLite query, and a progress sink that
 * counts stop questions. Each helper stands alone and keeps no state outside its own object.
 */
#include "tests/testing.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/error.h"

namespace testing_util {

TempDir::TempDir() {
  // mkdtemp replaces the trailing six X's in place, so the pattern must be a writable buffer
  // ending in exactly "XXXXXX"; pattern.data() is that buffer.
  std::string pattern = (std::filesystem::temp_directory_path() / "voltaryn-test-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  if (made == nullptr) throw std::runtime_error("cannot make a temporary folder");
  // The trailing '/' lets file() build paths by plain concatenation.
  path_ = std::string(made) + "/";
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing; a failed removal is silently
  // dropped.
  std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // A non-fatal failure: the test goes on and gets an empty string.
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

void expectError(const std::function<void()>& call, const std::string& message) {
  try {
    call();
  } catch (const core::Error& e) {
    // Only core::Error is caught here; any other exception leaves expectError uncaught.
    EXPECT_EQ(message, e.what());
    return;
  }
  ADD_FAILURE() << "expected core::Error \"" << message << "\", nothing was thrown";
}

std::string sqlText(const std::string& dbPath, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(dbPath.c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  std::string result;
  // When prepare fails, stmt is left null, so the row loop is skipped and the result is the
  // engine's message alone.
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    result = sqlite3_errmsg(db);
  }
  while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
    // A newline goes before every row but the first: rows (1,'a') and (2,NULL) give "1|a\n2|NULL".
    if (!result.empty()) result += '\n';
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
      if (c > 0) result += '|';
      const unsigned char* text = sqlite3_column_text(stmt, c);
      result += text ? reinterpret_cast<const char*>(text) : "NULL";
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return result;
}

std::string sourceDir() { return VOLTARYN_SOURCE_DIR "/"; }

bool CollectingSink::stopRequested() {
  ++questions;
  // With stopAfterQuestions = 2 the answers are false, false, true, true…; questions is counted on
  // every call, even when the limit is negative.
  return stopAfterQuestions >= 0 && questions > stopAfterQuestions;
}

}  // namespace testing_util

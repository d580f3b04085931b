/*
 * Builds a synthetic day database for query tests. It removes any old file, opens a fresh SQLite
 * database, turns journaling and syncing off, and creates BigData from the store's own DDL. It
 * then fills the table with a single recursive insert in which every column is computed from the
 * row number. The Database alias closes the handle on every exit, including throws from execute.
 */
#include "tools/day_db/day_db.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/store/big_data_store.h"

namespace daydb {
namespace {

// sqlite3_open hands back a handle even when it fails, and that handle still has to be closed.
struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

// The day records 1..rows, every column computed from the row number i.
std::string insertSql(long rows) {
  // The regions table is TEMP, so it never lands in the file. Groups cycle through i % 6 as
  // 1,2,3,4,5,9. Ordinary car numbers come from g, c % 100 and c: for i = 8, g is 3 and c is 8,
  // giving "308.0008". Every third row has fc = 0, which makes the charge times "00:00:00". The
  // CTE always seeds row 1, so a rows value below 1 still yields one record.
  return R"(CREATE TEMP TABLE regions (i INTEGER PRIMARY KEY, name TEXT);
INSERT INTO regions VALUES (0, '광주'), (1, '군산'), (2, '김해'), (3, '남양주'), (4, '당진'),
  (5, '대전'), (6, '목포'), (7, '무안'), (8, '보령'), (9, '서울'), (10, '순천'), (11, '신안'),
  (12, '영광'), (13, '제주'), (14, '천안');
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < )" +
         std::to_string(rows) + R"(),
d AS (
  SELECT i, CASE i % 6 WHEN 5 THEN 9 ELSE i % 6 + 1 END AS g, i % 200 AS c,
         round((i % 500) / 1440.0, 8) AS fr,
         CASE WHEN i % 3 = 0 THEN 0 ELSE round((i % 300 + 1) / 1440.0, 8) END AS fc
  FROM n)
INSERT INTO BigData
SELECT i, g,
       CASE i % 997 WHEN 1 THEN '3ab.0001' WHEN 2 THEN '3AB.0001' WHEN 3 THEN '4''x.0001'
                    WHEN 4 THEN '4[1].0001' WHEN 5 THEN '5*.0001' WHEN 6 THEN '5?.0001'
                    WHEN 7 THEN '5%.0001' ELSE printf('%d%02d.%04d', g, c % 100, c) END,
       printf('2021-%02d-%02d', 1 + (i / 200) % 10, 1 + (i / 2000) % 28),
       (i * 7919) % 300000, (i * 7919) % 300000 + i % 1000, (i * 7919) % 100000,
       time(fr * 86400, 'unixepoch'), printf('%02d:%02d:00', 6 + i % 12, i % 60),
       time(fc * 86400, 'unixepoch'),
       CASE WHEN fc = 0 THEN '00:00:00' ELSE printf('%02d:%02d:00', 18 + i % 6, i % 60) END,
       fr, fc, 50 + i % 50, 20 + i % 30, printf('Idata %d/A%03d', g, c), i * 10, i * 10 + 9,
       round(35 + (i % 1000) / 1000.0, 6), round(126 + (i % 777) / 1000.0, 6),
       CASE WHEN i % 101 = 0 THEN NULL ELSE (SELECT name FROM regions WHERE regions.i = d.i % 15) END,
       CASE i % 3 WHEN 0 THEN '택시' WHEN 1 THEN '자가용' ELSE '버스' END
FROM d;
COMMIT;)";
}

// sqlite3_exec runs each statement of the string in order. Its allocated message is copied before
// sqlite3_free; when no message was set, the connection's errmsg is used instead.
void execute(sqlite3* db, const std::string& path, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return;
  const std::string text = message != nullptr ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  throw std::runtime_error("Cannot write " + path + ": " + text);
}

}  // namespace

void makeDayDatabase(const std::string& path, long rows) {
  // A missing file is not an error here; an existing file that cannot be removed throws
  // std::filesystem::filesystem_error.
  std::filesystem::remove(path);
  sqlite3* handle = nullptr;
  const int opened = sqlite3_open(path.c_str(), &handle);
  // Wrapped before the check, so the handle is closed even when open failed and the throw below
  // leaves.
  const Database db(handle);
  if (opened != SQLITE_OK) {
    throw std::runtime_error("Cannot write " + path + ": " + sqlite3_errmsg(handle));
  }
  // Journal and sync off speed up the bulk insert; a half-written file is removed by the next call
  // anyway.
  execute(db.get(), path, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
  // Created from the store's own SQL, so sqlite_master holds exactly that text and the test can
  // compare it.
  execute(db.get(), path, core::bigDataCreateSql());
  execute(db.get(), path, insertSql(rows));
}

}  // namespace daydb

#ifndef VOLTARYN_TOOLS_DAY_DB_DAY_DB_H_
#define VOLTARYN_TOOLS_DAY_DB_DAY_DB_H_

#include <string>

namespace daydb {

// Writes a database `path` with table BigData (as voltaryn-cli load-db makes
// it) holding `rows` generated day records, numbered No 1..rows, for the query
// tests and benchmarks. Groups 1-5 and 9; months 2021-01..2021-10; fifteen
// regions, every 101st row without one; every third day without charging;
// among every 997 rows seven car numbers with characters that LIKE, GLOB and
// SQL quoting treat specially (', [, *, ?, %) and letters in both cases.
// Replaces `path`. Throws std::runtime_error naming `path` and SQLite's
// message when the file cannot be written.
void makeDayDatabase(const std::string& path, long rows);

}  // namespace daydb

#endif  // VOLTARYN_TOOLS_DAY_DB_DAY_DB_H_

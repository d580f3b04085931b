/*
 * Exercises the store against real database files created in temporary folders. Most tests build
 * makeDatabase's four day records (No 1, 2, 3 and 10000) and check field lookup and types, value
 * text, and how the connection locks. Other tests cover reading, filtering and deleting through
 * TableQuery, and SqlQuery results and delete rules. OtherProgram opens a separate handle with no
 * busy wait, so a lock the connection holds shows at once as SQLITE_BUSY rather than after a
 * delay.
 */
#include "core/store/big_data_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/records/day_record_format.h"
#include "core/store/day_query.h"
#include "core/store/row_view.h"
#include "core/store/sql_run.h"
#include "tests/big_data_fixture.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::expectError;
using testing_util::TempDir;

// A second program's connection to the same file, for lock tests and set-up.
class OtherProgram {
 public:
  explicit OtherProgram(const std::string& path) {
    // Default flags open read-write and create the file if missing.
    sqlite3_open(path.c_str(), &db_);
    // A timeout of 0 makes a locked file fail at once instead of waiting.
    sqlite3_busy_timeout(db_, 0);
  }
  ~OtherProgram() { sqlite3_close(db_); }
  // SQLITE_OK, or the failure code.
  int run(const std::string& sql) {
    // Runs each statement of `sql` in turn and stops at the first failure.
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  }
  std::string message() const { return sqlite3_errmsg(db_); }

 private:
  sqlite3* db_ = nullptr;
};

testing_util::DayRow dayOf(std::int64_t no, const char* carNo, const char* dates,
                           const char* chrTime, const char* region) {
  // Each day gets the same Groups, fractions and GPS values; only number, car, date, charge time
  // and region vary.
  return testing_util::dayWith({{"No", no},
                                {"Groups", std::int64_t{9}},
                                {"CarNO", std::string(carNo)},
                                {"Dates", std::string(dates)},
                                {"ChrTime", std::string(chrTime)},
                                {"fRuntime", 0.5},
                                {"fChrTime", 0.25},
                                {"GPS-File", std::string("A123")},
                                {"GPS-end", std::int64_t{100}},
                                {"GPS-Lat", 37.123456},
                                {"GPS-Lon", 127.5},
                                {"Region", std::string(region)}});
}

// A database with four day records, one of them numbered 10000.
std::string makeDatabase(const TempDir& dir) {
  std::string path = dir.file("BigData.db");
  // Nos 1 and 2 share one car and Nos 3 and 10000 the other. Only No 1 is dated in January, and
  // only No 2 has a charge time other than "00:00:00".
  testing_util::writeBigData(path, {dayOf(1, "957.0236", "2021-01-05", "00:00:00", "광주"),
                                    dayOf(2, "957.0236", "2021-03-06", "01:30:00", "광주"),
                                    dayOf(3, "212.0012", "2021-03-07", "00:00:00", "서울"),
                                    dayOf(10000, "212.0012", "2021-03-08", "00:00:00", "서울")});
  return path;
}

// The table's fields are the merged table's columns: "No" and then the
// columns of a day summary file, so the field names follow its header.
TEST(BigDataStore, FieldsAreNoAndTheDaySummaryColumns) {
  std::vector<std::string> expected{"No"};
  // `<=` lets the name after the last comma be read too: find returns npos there, and min turns it
  // into the string's end.
  for (std::size_t start = 0; start <= kOutHeader.size();) {
    std::size_t comma = std::min(kOutHeader.find(',', start), kOutHeader.size());
    std::string_view name = kOutHeader.substr(start, comma - start);
    // Drops the spaces that follow each comma in the header.
    name.remove_prefix(name.find_first_not_of(' '));
    expected.emplace_back(name);
    start = comma + 1;
  }
  const auto& fields = columns::kBigData;
  std::vector<std::string> names;
  for (const Column& field : fields) names.emplace_back(field.name);
  EXPECT_EQ(expected, names);
}

TEST(BigDataStore, ColumnTypesAndLookup) {
  const auto field = [](std::string_view name) {
    // fieldIndex throws on an unknown name, so a misspelled name fails the test through the
    // exception.
    return columns::kBigData[TableQuery::fieldIndex(name)];
  };
  // Counts and distances are whole numbers, times of day and names text,
  // day fractions and positions real numbers.
  for (const char* name : {"No", "Groups", "DistGPS", "MaxR", "SOCend", "GPS-str", "GPS-end"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ColumnType::Integer, field(name).type);
  }
  for (const char* name : {"CarNO", "Dates", "RunTime", "ChrStart", "GPS-File", "Region"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ColumnType::Text, field(name).type);
  }
  for (const char* name : {"fRuntime", "fChrTime", "GPS-Lat", "GPS-Lon"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ColumnType::Real, field(name).type);
  }
  // The grid shows 20 characters of a file or usage text, 10 of a region.
  EXPECT_EQ(20, field("GPS-File").width);
  EXPECT_EQ(20, field("Usage").width);
  EXPECT_EQ(10, field("Region").width);
  // Names are found without regard to case.
  EXPECT_EQ(TableQuery::fieldIndex("CarNO"), TableQuery::fieldIndex("carno"));
  EXPECT_EQ(TableQuery::fieldIndex("GPS-str"), TableQuery::fieldIndex("gps-STR"));
  EXPECT_EQ("GPS-str", columns::kBigData[TableQuery::fieldIndex("gps-STR")].name);
  expectError([] { TableQuery::fieldIndex("Speed"); }, "Field 'Speed' not found");
}

TEST(BigDataStore, ValueText) {
  struct Case {
    const char* name;
    const char* text;
    Value value;
  };
  // A null value prints as empty text, and a whole real such as 2.0 prints as "2" with no
  // fraction.
  const Case cases[] = {
      {"null", "", std::monostate{}}, {"integer", "-42", std::int64_t{-42}},
      {"half", "0.5", 0.5},           {"latitude", "37.123456", 37.123456},
      {"whole real", "2", 2.0},       {"text", "광주", std::string("광주")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text, valueText(c.value));
  }
}

TEST(Connection, LockHeldUntilDisconnect) {
  TempDir dir;
  std::string path = makeDatabase(dir);
  Connection connection(path);
  connection.connect();
  connection.connect();  // no-op when connected
  ASSERT_TRUE(connection.connected());
  OtherProgram other(path);
  // Exclusive mode still lets another connection read.
  EXPECT_EQ(SQLITE_OK, other.run("SELECT count(*) FROM BigData"));
  // The write needs a lock the connection shuts out, and with no busy wait it fails at once.
  EXPECT_EQ(SQLITE_BUSY, other.run("DELETE FROM BigData WHERE No = 1"));
  connection.disconnect();
  EXPECT_FALSE(connection.connected());
  // Disconnecting released the lock, so the same write now succeeds.
  EXPECT_EQ(SQLITE_OK, other.run("DELETE FROM BigData WHERE No = 1")) << other.message();
}

// A change takes the write lock only for as long as it runs: afterwards
// other programs read the file again, and still cannot write it while the
// connection is open. A change that fails gives the lock back as well.
TEST(Connection, ChangeKeepsOnlyTheReadLock) {
  // runSql needs a sink; this one discards whatever rows it gets.
  struct NoRows : RowSink {
    void begin(const std::vector<std::string>&) override {}
    void row(const RowView&) override {}
  };
  struct Case {
    const char* name;
    std::function<void(Connection&)> change;
  };
  const Case cases[] = {
      {"update",
       [](Connection& c) {
         NoRows sink;
         runSql(c, "UPDATE BigData SET Region = 'x' WHERE No = 1", SqlAccess::ReadWrite, sink);
       }},
      {"failed update",
       [](Connection& c) {
         NoRows sink;
         expectError(
             [&] {
               // The update runs, then the second statement fails; the lock must still be handed
               // back afterwards.
               runSql(c, "UPDATE BigData SET No = 5; SELECT * FROM NoTable", SqlAccess::ReadWrite,
                      sink);
             },
             "no such table: NoTable");
       }},
      {"table grid row",
       [](Connection& c) {
         TableQuery query(c);
         query.open();
         query.deleteRow(0);
       }},
      {"result grid row",
       [](Connection& c) {
         SqlQuery query(c);
         query.setSql({"select * from BigData"});
         query.open();
         query.deleteRow(0);
       }},
      {"day by rowid, pages open",
       [](Connection& c) {
         DayQuery query(c);
         query.open({}, {}, 1);
         deleteDay(c, query.rowid(0));
       }},
  };
  // Each case gets a fresh database, so one case's deletions and locks never reach another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = makeDatabase(dir);
    Connection connection(path);
    connection.connect();
    c.change(connection);
    // Opened after the change, so it sees the locks the change left behind.
    OtherProgram other(path);
    // A successful read shows that no write lock outlived the change.
    EXPECT_EQ(SQLITE_OK, other.run("SELECT count(*) FROM BigData")) << other.message();
    // A busy write shows that the connection took its read lock back.
    EXPECT_EQ(SQLITE_BUSY, other.run("DELETE FROM BigData WHERE No = 2"));
    connection.disconnect();
    EXPECT_EQ(SQLITE_OK, other.run("DELETE FROM BigData WHERE No = 2")) << other.message();
  }
}

TEST(Connection, CreatesMissingFileAndReportsEngineErrors) {
  TempDir dir;
  Connection connection(dir.file("BigData.db"));
  // Creating is on by default, so the missing file is made at connect.
  connection.connect();
  EXPECT_TRUE(std::filesystem::exists(dir.file("BigData.db")));
  TableQuery query(connection);
  // An empty database lacks the table. The engine's own message comes through, and the connection
  // stays open.
  expectError([&] { query.open(); }, "no such table: BigData");
  EXPECT_FALSE(query.isOpen());
  EXPECT_TRUE(connection.connected());

  // The header of a plain text file is not a database header, so reading the schema in connect()
  // fails.
  testing_util::writeFile(dir.file("junk.db"), std::string(4096, 'x'));
  Connection junk(dir.file("junk.db"));
  expectError([&] { junk.connect(); },
              "Cannot open database \"" + dir.file("junk.db") + "\": file is not a database");
  EXPECT_FALSE(junk.connected());
  // Missing folders are not created, so the open itself fails.
  Connection inMissingFolder(dir.file("no/such/folder/BigData.db"));
  expectError([&] { inMissingFolder.connect(); }, "Cannot open database \"" +
                                                      dir.file("no/such/folder/BigData.db") +
                                                      "\": unable to open database file");
}

// A folder is never taken for a missing database file.
TEST(Connection, FolderIsNotADatabase) {
  TempDir dir;
  // A folder that bears the database file's name.
  std::filesystem::create_directory(dir.file("BigData.db"));
  // Both modes must refuse the folder, rather than creating a database or opening it for browsing.
  for (bool create : {true, false}) {
    SCOPED_TRACE(create ? "creating" : "browsing");
    Connection connection(dir.file("BigData.db"));
    connection.setCreateMissing(create);
    expectError([&] { connection.connect(); },
                "Database \"" + dir.file("BigData.db") + "\" is a folder, not a database file");
    EXPECT_FALSE(connection.connected());
  }
}

// The engine reads a name that begins with "file:" as a URI (it would open
// "BigData.db" for "file:BigData.db"); a database path is always a file name.
TEST(Connection, PathBeginningWithFileIsAFileName) {
  TempDir dir;
  // Relative names resolve in the temporary folder until the test ends.
  struct WorkingFolder {
    const std::filesystem::path saved = std::filesystem::current_path();
    ~WorkingFolder() { std::filesystem::current_path(saved); }
  } restore;
  std::filesystem::current_path(dir.file(""));
  struct Case {
    const char* path;
    const char* uriFile;  // what the URI would have opened
  };
  // The second case adds a percent escape and a query part, which a URI would decode and act on.
  const Case cases[] = {
      {"file:BigData.db", "BigData.db"},
      {"file:Big%20Data.db?mode=rwc", "Big Data.db"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Connection connection(c.path);
    connection.connect();
    connection.disconnect();
    // The file carries the literal name, colon and all.
    EXPECT_TRUE(std::filesystem::exists(dir.file(c.path)));
    // The file the URI would have named was never made.
    EXPECT_FALSE(std::filesystem::exists(dir.file(c.uriFile)));
  }
}

TEST(TableQuery, SchemaFailures) {
  struct Case {
    const char* name;
    const char* alter;  // run on the good table before opening
    const char* message;
  };
  const Case cases[] = {
      {"missing column", "ALTER TABLE BigData DROP COLUMN Region", "Field 'Region' not found"},
      {"text for integer",
       "ALTER TABLE BigData RENAME COLUMN No TO Old;"
       "ALTER TABLE BigData ADD COLUMN No TEXT",
       "Type mismatch for field 'No', expecting: Integer actual: WideMemo"},
      {"integer for text",
       "ALTER TABLE BigData DROP COLUMN Usage;"
       "ALTER TABLE BigData ADD COLUMN Usage INT",
       "Type mismatch for field 'Usage', expecting: WideMemo actual: Integer"},
      {"no declared type for real",
       "ALTER TABLE BigData DROP COLUMN \"GPS-Lon\";"
       "ALTER TABLE BigData ADD COLUMN \"GPS-Lon\"",
       "Type mismatch for field 'GPS-Lon', expecting: Float actual: Blob"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string path = makeDatabase(dir);
    // The temporary closes its handle when the statement ends, before the connection opens the
    // file.
    ASSERT_EQ(SQLITE_OK, OtherProgram(path).run(c.alter));
    Connection connection(path);
    TableQuery query(connection);
    expectError([&] { query.open(); }, c.message);
    // A failed open leaves the query closed with no rows.
    EXPECT_FALSE(query.isOpen());
    EXPECT_EQ(0u, query.rowCount());
  }
}

TEST(TableQuery, OpensTypedFieldsIgnoringExtraColumns) {
  TempDir dir;
  std::string path = makeDatabase(dir);
  // Adds a column that no field names. No 1's date gets a leading space, making it 11 characters.
  // No 2 gets a 24-character Usage and a 16-character GPS-File.
  ASSERT_EQ(SQLITE_OK, OtherProgram(path).run("ALTER TABLE BigData ADD COLUMN Extra TEXT;"
                                              "UPDATE BigData SET Dates = ' 2021-01-05'"
                                              " WHERE No = 1;"
                                              "UPDATE BigData SET Usage = '0123456789012345678"
                                              "9xxxx', \"GPS-File\" = '0123456789abcdef'"
                                              " WHERE No = 2"));
  Connection connection(path);
  TableQuery query(connection);
  query.open();  // connects
  EXPECT_TRUE(connection.connected());
  ASSERT_EQ(4u, query.rowCount());
  // Field indexes in columns::kBigData order.
  const int no = 0, carNo = 2, dates = 3, fRuntime = 11, file = 15, lat = 18, usage = 21;
  EXPECT_EQ(Value(std::int64_t{1}), query.value(0, no));
  EXPECT_EQ(Value(std::string("957.0236")), query.value(0, carNo));
  EXPECT_EQ(Value(0.5), query.value(0, fRuntime));
  EXPECT_EQ("37.123456", query.text(0, lat));
  // Long texts: whole up to the display width, else clipped with "...".
  EXPECT_EQ(" 2021-01-0...", query.displayText(0, dates));
  EXPECT_EQ(" 2021-01-05", query.text(0, dates));
  // Exactly 10 characters fit and are shown whole.
  EXPECT_EQ("2021-03-06", query.displayText(1, dates));
  // 16 characters fit within the GPS-File width of 20.
  EXPECT_EQ("0123456789abcdef", query.displayText(1, file));
  // 24 characters exceed the Usage width of 20, so 20 are kept and "..." is added.
  EXPECT_EQ("01234567890123456789...", query.displayText(1, usage));
  EXPECT_EQ("택시", query.displayText(0, usage));
  // Rows 0 to 3 exist, so row 4 is refused with its index in the message.
  expectError([&] { query.value(4, no); }, "List index out of bounds (4)");
}

TEST(TableQuery, FilterAndReopen) {
  TempDir dir;
  Connection connection(makeDatabase(dir));
  TableQuery query(connection);
  query.open();
  EXPECT_EQ(4u, query.rowCount());  // unfiltered: No 10000 is shown too
  // "NO" matches the field "No" regardless of case. Only Nos 2 and 3 are below 10000 and dated in
  // March.
  query.setFilter("(NO<10000) AND (Dates LIKE '%2021-03%')");
  EXPECT_EQ(4u, query.rowCount());  // not yet switched on
  query.setFiltered(true);
  ASSERT_EQ(2u, query.rowCount());
  EXPECT_EQ("2", query.text(0, 0));
  EXPECT_EQ("3", query.text(1, 0));
  // Replacing the filter while it is switched on applies it at once: Nos 1, 2 and 3.
  query.setFilter("(NO<10000)");
  EXPECT_EQ(3u, query.rowCount());

  // The rejected text leaves the previous filter and its three rows in place.
  expectError([&] { query.setFilter("(NO<)"); },
              "Invalid filter \"(NO<)\": number expected at position 5");
  EXPECT_EQ("(NO<10000)", query.filter());
  EXPECT_EQ(3u, query.rowCount());

  // Closed and disconnected, a filter change is only stored.
  query.close();
  connection.disconnect();
  query.setFilter("(NO<10000) AND (ChrTime NOT LIKE '%00:00:00%')");
  // A closed query shows no rows, whatever its filter.
  EXPECT_EQ(0u, query.rowCount());
  query.open();
  // open() reconnects and applies the stored filter; No 2 is the only one charged at a time other
  // than midnight.
  ASSERT_EQ(1u, query.rowCount());
  EXPECT_EQ("2", query.text(0, 0));
}

TEST(TableQuery, DeleteRow) {
  TempDir dir;
  std::string path = makeDatabase(dir);
  Connection connection(path);
  TableQuery query(connection);
  query.open();
  // Matches Nos 3 and 10000, the second car's rows.
  query.setFilter("(CarNo LIKE '212%')");
  query.setFiltered(true);
  ASSERT_EQ(2u, query.rowCount());
  query.deleteRow(0);  // No 3
  ASSERT_EQ(1u, query.rowCount());
  EXPECT_EQ("10000", query.text(0, 0));
  query.setFiltered(false);
  // Switching the filter off shows the three rows left.
  EXPECT_EQ(3u, query.rowCount());
  // Three rows are visible, so 3 is out of range.
  expectError([&] { query.deleteRow(3); }, "List index out of bounds (3)");
  // Reading anew shows that the delete reached the table itself.
  query.open();
  ASSERT_EQ(3u, query.rowCount());  // the table itself lost the row
  EXPECT_EQ("1", query.text(0, 0));
  EXPECT_EQ("2", query.text(1, 0));
  EXPECT_EQ("10000", query.text(2, 0));
}

// The rows after a deleted one move up by one, filtered or not, and each
// visible row still shows its own record.
TEST(TableQuery, DeleteRowShiftsTheRowsAfterIt) {
  struct Case {
    const char* name;
    const char* filter;  // empty: unfiltered
    std::size_t row;
    std::vector<std::string> left;  // No of each visible row afterwards
  };
  // With "(NO<>3)" the visible rows are indexes {0, 1, 3}. Deleting row 1 (No 2) leaves {0, 3},
  // then {0, 2}, which show Nos 1 and 10000.
  const Case cases[] = {
      {"first of four", "", 0, {"2", "3", "10000"}},
      {"second of four", "", 1, {"1", "3", "10000"}},
      {"last of four", "", 3, {"1", "2", "3"}},
      {"filtered, first shown", "(NO>1)", 0, {"3", "10000"}},
      {"filtered, before a hidden row", "(NO<>3)", 1, {"1", "10000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Connection connection(makeDatabase(dir));
    TableQuery query(connection);
    query.open();
    query.setFilter(c.filter);
    // An empty filter text leaves the filter switched off.
    query.setFiltered(*c.filter != '\0');
    query.deleteRow(c.row);
    ASSERT_EQ(c.left.size(), query.rowCount());
    for (std::size_t i = 0; i < c.left.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_EQ(c.left[i], query.text(i, 0));
      // Checks that each row's other fields moved with its number, by the car each number belongs
      // to.
      EXPECT_EQ(c.left[i] == "3" || c.left[i] == "10000" ? "212.0012" : "957.0236",
                query.text(i, TableQuery::fieldIndex("CarNO")));
    }
  }
}

TEST(SqlQuery, DefaultStatementRuns) {
  TempDir dir;
  Connection connection(makeDatabase(dir));
  // Disconnecting first shows that open() reconnects by itself.
  connection.disconnect();
  SqlQuery query(connection);
  query.setSql(
      {"select Groups, LTRIM(CarNO,8), count(*), sum(fRunTime), "
       "round(sum(fRunTime)-0.499,0) as day, Time(sum(fRunTime),'12 hours') as time, "
       "sum(fChrTime), Time(sum(fChrTime)), LTrim(Region,3)",
       "FROM BigData WHERE Dates like '2021-01%' ", "Group by CarNO"});
  // Three lines joined by two newlines.
  EXPECT_EQ(3u, std::count(query.sql().begin(), query.sql().end(), '\n') + 1);
  query.open();  // connects again
  EXPECT_TRUE(connection.connected());
  ASSERT_TRUE(query.isOpen());
  ASSERT_EQ(9u, query.columns().size());
  // An unnamed expression column is named by its own text, and an alias by the alias.
  EXPECT_EQ("LTRIM(CarNO,8)", query.columns()[1]);
  EXPECT_EQ("day", query.columns()[4]);
  // Only No 1 is dated in January, so one group results.
  ASSERT_EQ(1u, query.rowCount());
  EXPECT_EQ("9", query.text(0, 0));
  EXPECT_EQ("957.0236", query.text(0, 1));
  EXPECT_EQ("1", query.text(0, 2));
  EXPECT_EQ("0.5", query.text(0, 3));
  // round(0.5 - 0.499, 0) = round(0.001, 0) = 0.
  EXPECT_EQ("0", query.text(0, 4));
  // Day numbers are Julian days here, which begin at noon.
  EXPECT_EQ("12:00:00", query.text(0, 5));
  EXPECT_EQ("18:00:00", query.text(0, 7));
  EXPECT_EQ("광주", query.text(0, 8));
}

TEST(SqlQuery, Failures) {
  TempDir dir;
  Connection connection(makeDatabase(dir));
  SqlQuery query(connection);
  expectError([&] { query.open(); }, "No SQL statement to run");
  // Whitespace-only lines count as no statement.
  query.setSql({"  ", ""});
  expectError([&] { query.open(); }, "No SQL statement to run");
  query.setSql({"select * from NoTable"});
  expectError([&] { query.open(); }, "no such table: NoTable");
  EXPECT_FALSE(query.isOpen());
  EXPECT_EQ(0u, query.rowCount());

  // A statement without a result set runs, then is reported.
  query.setSql({"update BigData set Region = 'x' where CarNO = '957.0236'"});
  expectError([&] { query.open(); },
              "The statement ran but returned no result set (2 rows changed)");
  EXPECT_FALSE(query.isOpen());
  query.setSql({"select count(*) from BigData where Region = 'x'"});
  query.open();
  EXPECT_EQ("2", query.text(0, 0));
  // Each open runs the statement anew.
  query.setSql({"delete from BigData where No = 1; select count(*) from BigData"});
  query.open();
  EXPECT_EQ("3", query.text(0, 0));
  query.open();
  EXPECT_EQ("3", query.text(0, 0));
}

TEST(SqlQuery, DeleteRow) {
  TempDir dir;
  std::string path = makeDatabase(dir);
  // A second table, for the case whose columns come from two tables.
  ASSERT_EQ(SQLITE_OK,
            OtherProgram(path).run("CREATE TABLE Other (x); INSERT INTO Other VALUES (1)"));
  Connection connection(path);
  SqlQuery query(connection);
  // Selects Nos 3 and 10000, in that order.
  query.setSql({"select * from BigData where CarNO = '212.0012' order by No"});
  query.open();
  ASSERT_EQ(2u, query.rowCount());
  query.deleteRow(0);
  ASSERT_EQ(1u, query.rowCount());
  EXPECT_EQ("10000", query.text(0, 0));
  // "212.0012" has 8 characters, under the width of 10, so it is shown whole.
  EXPECT_EQ("212.0012", query.displayText(0, 2));
  query.open();
  ASSERT_EQ(1u, query.rowCount());
  // A row that another statement removed meanwhile is reported and kept.
  SqlQuery other(connection);
  other.setSql({"delete from BigData where No = 10000; select 1"});
  other.open();
  expectError([&] { query.deleteRow(0); },
              "Cannot delete this row: it is no longer in table 'BigData'");
  // The failed delete keeps the row in the result.
  EXPECT_EQ(1u, query.rowCount());

  struct Case {
    const char* name;
    const char* sql;
    const char* message;
  };
  // Each case breaks one of the rules the delete needs: only table columns, all of one table's
  // columns, and a single table.
  const Case cases[] = {
      {"aggregate", "select count(*) from BigData",
       "Cannot delete this row: column 'count(*)' is not a column of a table"},
      {"some columns", "select No, CarNO from BigData",
       "Cannot delete this row: the result does not hold every column of table 'BigData'"},
      {"two tables", "select a.*, o.x from BigData a, Other o",
       "Cannot delete this row: its columns come from more than one table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    query.setSql({c.sql});
    query.open();
    expectError([&] { query.deleteRow(0); }, c.message);
  }
}

}  // namespace
}  // namespace core

#include "core/store/energy_analysis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records/columns.h"
#include "core/records/event_tables.h"
#include "core/store/big_data_store.h"
#include "core/store/day_query.h"
#include "core/store/row_view.h"
#include "core/store/sqlite_statement.h"
#include "core/store/table_sql.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::TempDir;

// Every row as "a,b,c;", the header first as "a,b,c|".
class Rows : public RowSink {
 public:
  void begin(const std::vector<std::string>& columns) override {
    for (const std::string& name : columns) header += name + ",";
    header.back() = '|';
  }
  void row(const RowView& row) override {
    std::string line;
    for (int i = 0; i < row.size(); ++i) line += valueText(row.value(i)) + ",";
    line.back() = ';';
    rows.push_back(line);
  }
  std::string all() const {
    std::string text;
    for (const std::string& line : rows) text += line;
    return text;
  }
  std::string header;
  std::vector<std::string> rows;
};

// 2021-03-01 is a Monday. Drives A..J, stops of cars 1 to 3 and three
// charging sessions, worked out by hand below.
class EnergyAnalysis : public ::testing::Test {
 protected:
  EnergyAnalysis() {
    connection_.setDatabase(dir_.file("BigData.db"));
    connection_.connect();
    sqlite3* db = connection_.handle();
    execute(db, createTableSql("Drives", columns::kDrives).c_str());
    execute(db, createTableSql("Charges", columns::kCharges).c_str());
    execute(db, createTableSql("Stops", columns::kStops).c_str());
    execute(db, createTableSql("BigData", columns::kBigData).c_str());
    // CarNO, Usage, StartDate, Seconds, DistGPS, SOCused
    execute(db,
            "INSERT INTO Drives (Groups, CarNO, Usage, StartDate, Seconds, DistGPS, SOCused)"
            " VALUES (1, '1', '택시', '2021-03-01', 600, 5000, 1),"  // A 30 km/h
            " (1, '2', '택시', '2021-03-01', 1200, 10000, 3),"       // B 30 km/h
            " (1, '1', '택시', '2021-03-02', 100, 999, 0.2),"        // C under 1 km
            " (2, '4', '버스', '2021-03-03', 360, 1000, 0.5),"       // D exactly 1 km, 10 km/h
            " (1, '1', '택시', '2021-03-04', 1800, 25000, 2),"       // E 50 km/h
            " (1, '3', '택시', '2021-03-05', 3600, 40000, 0),"       // F no SOC used
            " (1, '3', '택시', '2021-03-06', 3600, 20000, 5),"       // G
            " (1, '5', '택시', '2021-03-07', 1800, 9000, 2),"        // H 18 km/h
            " (1, '2', '택시', '2021-04-01', 3600, 72000, 9),"       // I April
            " (2, '6', '버스', '2021-01-01', 60, 500, 0)");          // J ISO week 2020-W53
    // Sessions across Sunday's midnight, across an hour, and two whole hours.
    execute(
        db,
        "INSERT INTO Charges (Groups, CarNO, Usage, StartDate, StartTime, EndDate, EndTime,"
        " SOCstart, SOCend, SOCgained) VALUES"
        " (1, '1', '택시', '2021-03-07', '23:30:00', '2021-03-08', '00:45:00', 4.9, 100, 95.1),"
        " (1, '1', '택시', '2021-03-09', '10:15:00', '2021-03-09', '11:15:00', 5, 50, 45),"
        " (1, '2', '택시', '2021-03-13', '10:00:00', '2021-03-13', '12:00:00', 47.5, 95, 47.5)");
    execute(db,
            "INSERT INTO Stops (Groups, CarNO, Usage, StartDate, Seconds, Move, SOCstart, SOCend,"
            " Charges) VALUES"
            " (1, '1', '택시', '2021-03-01', 43200, 20, 80, 79, 0),"      // 2 %p a day
            " (1, '1', '택시', '2021-03-02', 21600, 99.9, 70, 68.5, 0),"  // exactly 6 h: 6
            " (1, '1', '택시', '2021-03-03', 21599, 10, 60, 50, 0),"      // a second short
            " (1, '1', '택시', '2021-03-04', 86400, 100, 50, 50, 0),"     // moved 100 m
            " (1, '1', '택시', '2021-03-05', 86400, 5, 50, 90, 1),"       // charged
            " (1, '1', '택시', '2021-03-06', 86400, 0, 65, 64, 0),"       // 1
            " (1, '1', '택시', '2021-03-07', 172800, 0, 64, 58, 0),"      // 3
            " (1, '2', '택시', '2021-03-01', 36000, 50, 55.5, 55, 0),"    // 1.2
            " (1, '2', '택시', '2021-03-02', 3600, 0, 55, 55, 0),"
            " (1, '3', '택시', '2021-03-01', 7200, 0, 40, 40, 0)");
    // The day records span Saturday 2021-03-06 to Monday 2021-03-15: ten
    // days, Saturday, Sunday and Monday twice, the others once.
    execute(db,
            "INSERT INTO BigData (Groups, CarNO, Dates) VALUES (1, '1', '2021-03-06'),"
            " (1, '2', '2021-03-15'), (1, '1', '2021-03-10')");
  }

  Rows run(std::string_view name, const DayFilter& filter = {},
           EnergyPeriod period = EnergyPeriod::Month) {
    Rows rows;
    runEnergyAnalysis(connection_, name, filter, period, rows);
    return rows;
  }

  TempDir dir_;
  Connection connection_;
};

TEST_F(EnergyAnalysis, EachTableFollowsItsRule) {
  DayFilter car1;
  car1.carNo = "1";
  DayFilter april;
  april.month = "2021-04";
  DayFilter car2;
  car2.carNo = "2";
  struct Case {
    const char* name;
    std::string analysis;
    DayFilter filter;
    EnergyPeriod period;
    std::string header, rows;
  };
  const Case cases[] = {
      // C is under 1 km; A and B share a band, weighted by distance:
      // 4 %p / 15 km = 26.67, not the mean of 20 and 30.
      {"speed bands",
       "speed-bands",
       {},
       EnergyPeriod::Month,
       "Usage,BandFrom,BandTo,Drives,Km,SOCper100km|",
       "버스,10,20,1,1,50;택시,10,20,1,9,22.22;택시,20,30,1,20,25;택시,30,40,2,15,26.67;"
       "택시,40,50,1,40,0;택시,50,60,1,25,8;택시,70,80,1,72,12.5;"},
      {"speed bands of a month", "speed-bands", april, EnergyPeriod::Month,
       "Usage,BandFrom,BandTo,Drives,Km,SOCper100km|", "택시,70,80,1,72,12.5;"},
      // F used no SOC; March's taxi cohort 333.3, 400, 450, 968.7 has the
      // median (400 + 450) / 2.
      {"km per charge",
       "km-per-charge",
       {},
       EnergyPeriod::Month,
       "CarNO,Usage,Month,Drives,Km,SOCused,KmPerCharge,CohortCars,CohortMedian|",
       "1,택시,2021-03,3,31,3.2,968.7,4,425;2,택시,2021-03,1,10,3,333.3,4,425;"
       "2,택시,2021-04,1,72,9,800,1,800;3,택시,2021-03,1,20,5,400,4,425;"
       "4,버스,2021-03,1,1,0.5,200,1,200;5,택시,2021-03,1,9,2,450,4,425;"},
      {"the car filter keeps the cohort", "km-per-charge", car2, EnergyPeriod::Month,
       "CarNO,Usage,Month,Drives,Km,SOCused,KmPerCharge,CohortCars,CohortMedian|",
       "2,택시,2021-03,1,10,3,333.3,4,425;2,택시,2021-04,1,72,9,800,1,800;"},
      // Car 1: losses 2, 6, 1, 3 a day (median 2.5), its SOC steps 1 %;
      // car 2 steps 0.5 %; car 3 has no long stop and one SOC value.
      {"parked loss",
       "parked-loss",
       {},
       EnergyPeriod::Month,
       "CarNO,Usage,Stops,LossPerDay,SOCstep|",
       "1,택시,4,2.5,1;2,택시,1,1.2,0.5;3,택시,0,,;"},
      {"SOC at charge",
       "soc-at-charge",
       {},
       EnergyPeriod::Month,
       "BandFrom,BandTo,AtStart,AtEnd|",
       "0,5,1,0;5,10,1,0;10,15,0,0;15,20,0,0;20,25,0,0;25,30,0,0;30,35,0,0;35,40,0,0;"
       "40,45,0,0;45,50,1,0;50,55,0,1;55,60,0,0;60,65,0,0;65,70,0,0;70,75,0,0;75,80,0,0;"
       "80,85,0,0;85,90,0,0;90,95,0,0;95,100,0,2;"},
      {"periods by month",
       "periods",
       {},
       EnergyPeriod::Month,
       "CarNO,Month,Days,Km,Hours,Charges,SOCgained,SOCper100km|",
       "1,2021-03,3,31,0.69,2,140.1,10.32;2,2021-03,1,10,0.33,1,47.5,30;"
       "2,2021-04,1,72,1,0,0,12.5;3,2021-03,2,60,2,0,0,8.33;4,2021-03,1,1,0.1,0,0,50;"
       "5,2021-03,1,9,0.5,0,0,22.22;6,2021-01,1,0.5,0.02,0,0,0;"},
      // Sunday 2021-03-07 is in week 9; the session of Tuesday the 9th in
      // week 10; 2021-01-01 in the last week of 2020.
      {"periods by ISO week", "periods", car1, EnergyPeriod::Week,
       "CarNO,Week,Days,Km,Hours,Charges,SOCgained,SOCper100km|",
       "1,2021-W09,3,31,0.69,1,95.1,10.32;1,2021-W10,0,0,0,1,45,;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Rows rows = run(c.analysis, c.filter, c.period);
    EXPECT_EQ(rows.header, c.header);
    EXPECT_EQ(rows.all(), c.rows);
  }
  DayFilter car6;
  car6.carNo = "6";
  EXPECT_EQ(run("periods", car6, EnergyPeriod::Week).all(), "6,2020-W53,1,0.5,0.02,0,0,0;");
}

TEST_F(EnergyAnalysis, TheLoadProfileCutsSessionsAtHoursOverTheWholeDays) {
  const Rows rows = run("load-profile");
  EXPECT_EQ(rows.header, "Weekday,Hour,Vehicles|");
  ASSERT_EQ(rows.rows.size(), 168u);
  EXPECT_EQ(rows.rows.front(), "1,0,0.375;");  // Monday 0-1 h: 45 min / two Mondays
  EXPECT_EQ(rows.rows.back(), "7,23,0.25;");   // Sunday 23 h: 30 min / two Sundays
  std::string charging;
  for (const std::string& row : rows.rows) {
    if (!row.ends_with(",0;")) charging += row;
  }
  // Tuesday occurs once, Saturday twice.
  EXPECT_EQ(charging, "1,0,0.375;2,10,0.75;2,11,0.25;6,10,0.5;6,11,0.5;7,23,0.25;");

  // A window of the one day Tuesday 2021-03-09: no other weekday occurs,
  // and what lies outside the window is not counted.
  DayFilter tuesday;
  tuesday.month = "2021-03-09";
  execute(connection_.handle(),
          "INSERT INTO BigData (Groups, CarNO, Dates) VALUES"
          " (1, '1', '2021-03-09')");
  const Rows one = run("load-profile", tuesday);
  ASSERT_EQ(one.rows.size(), 168u);
  EXPECT_EQ(one.rows[0], "1,0,;");
  EXPECT_EQ(one.rows[24 + 9], "2,9,0;");
  EXPECT_EQ(one.rows[24 + 10], "2,10,0.75;");
  EXPECT_EQ(one.rows[24 + 11], "2,11,0.25;");
  EXPECT_EQ(one.rows[6 * 24 + 23], "7,23,;");
}

TEST_F(EnergyAnalysis, AFilterTextIsBoundNotRun) {
  DayFilter quote;
  quote.carNo = "1' OR '1'='1";
  for (std::string_view name : energyAnalysisNames()) {
    SCOPED_TRACE(name);
    const Rows rows = run(name, quote);
    for (const std::string& row : rows.rows) {
      // Only the tables of fixed rows are left, with nothing counted.
      EXPECT_TRUE(row.ends_with(",0,0;") || row.ends_with(",;") || row.ends_with(",0;")) << row;
    }
  }
}

TEST_F(EnergyAnalysis, ADateOrTimeThatIsNoneNamesItsTable) {
  const std::string path = dir_.file("BigData.db");
  execute(connection_.handle(),
          "INSERT INTO Charges (Groups, CarNO, StartDate, StartTime, EndDate, EndTime)"
          " VALUES (1, '7', '2021-03-08', '24:00:00', '2021-03-08', '01:00:00')");
  Rows rows;
  testing_util::expectError(
      [&] { runEnergyAnalysis(connection_, "load-profile", {}, EnergyPeriod::Month, rows); },
      "Table Charges of \"" + path + "\": '24:00:00' is not a time (hh:mm:ss)");
  execute(connection_.handle(), "UPDATE Drives SET StartDate = '2021-02-30' WHERE CarNO = '6'");
  testing_util::expectError(
      [&] { runEnergyAnalysis(connection_, "periods", {}, EnergyPeriod::Week, rows); },
      "Table Drives of \"" + path + "\": '2021-02-30' is not a date (yyyy-mm-dd)");
}

TEST(EnergyAnalysisTables, AMissingTableSaysHowToMakeIt) {
  TempDir dir;
  const std::string path = dir.file("Empty.db");
  Connection connection(path);
  connection.connect();
  execute(connection.handle(), createTableSql("Charges", columns::kCharges).c_str());
  const std::string hint = "; make it with the drives step, merge and voltaryn-cli load-db";
  const struct {
    std::string analysis, message;
  } cases[] = {
      {"speed-bands", "No table Drives in \"" + path + "\"" + hint},
      {"km-per-charge", "No table Drives in \"" + path + "\"" + hint},
      {"parked-loss", "No table Stops in \"" + path + "\"" + hint},
      {"periods", "No table Drives in \"" + path + "\"" + hint},
      {"load-profile", "No table BigData in \"" + path + "\"; load one with voltaryn-cli load-db"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.analysis);
    Rows rows;
    testing_util::expectError(
        [&] { runEnergyAnalysis(connection, c.analysis, {}, EnergyPeriod::Month, rows); },
        c.message);
  }
  execute(connection.handle(), "CREATE TABLE Stops (CarNO TEXT, Seconds INTEGER)");
  Rows rows;
  testing_util::expectError(
      [&] { runEnergyAnalysis(connection, "parked-loss", {}, EnergyPeriod::Month, rows); },
      "No column Groups in table Stops of \"" + path + "\"" + hint);
}

}  // namespace
}  // namespace core

// voltaryn-cli report: the fleet report of the day records a filter picks,
// written as one self-contained HTML page.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_table.h"
#include "cli/commands.h"
#include "core/charts/chart_day.h"
#include "core/charts/event_charts.h"
#include "core/charts/report.h"
#include "core/error.h"
#include "core/records/event_tables.h"
#include "core/store/big_data_store.h"
#include "core/store/day_query.h"
#include "core/text/paths.h"

namespace cli {
namespace {

struct ReportArguments {
  std::string db;
  std::string output;
  core::DayFilter filter;  // as query reads the same options
  std::string description;
};

void describe(ReportArguments& a, const std::string& text) {
  if (!a.description.empty()) a.description += ", ";
  a.description += text;
}

bool isMonth(std::string_view text) {
  if (text.size() != 7 || text[4] != '-') return false;
  for (std::size_t i = 0; i < 7; ++i) {
    if (i != 4 && (text[i] < '0' || text[i] > '9')) return false;
  }
  return true;
}

void addFilter(ReportArguments& a, const std::string& option, const std::string& value) {
  core::DayFilter& f = a.filter;
  if (option == "--group") {
    if (value.size() != 1 || value[0] < '1' || (value[0] > '5' && value[0] != '9')) {
      throw core::Error("Bad --group '" + value + "': a group is 1 to 5, or 9 (other)");
    }
    f.group = value[0] == '9' ? 6 : value[0] - '0';  // the group box's position
    describe(a, "세부과제 " + value);
  } else if (option == "--month") {
    if (!isMonth(value)) throw core::Error("Bad --month '" + value + "': YYYY-MM");
    f.month = value;
    describe(a, "월 " + value);
  } else if (option == "--region") {
    if (value.empty()) throw core::Error("Bad --region: empty");
    f.region = value;
    describe(a, "지역 " + value);
  } else if (option == "--charging") {
    if (value != "yes" && value != "no") {
      throw core::Error("Bad --charging '" + value + "': yes or no");
    }
    f.charging = value == "yes" ? 1 : 2;
    describe(a, value == "yes" ? "충전사용" : "충전없음");
  } else {
    if (value.empty()) throw core::Error("Bad --car: empty");
    f.carNo = value;
    describe(a, "차량번호 " + value);
  }
}

ReportArguments readReportArguments(const std::vector<std::string>& args) {
  ReportArguments a;
  a.db = core::programFolder() + "BigData.db";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (i + 1 >= args.size()) throwUsage("report");
    const std::string& value = args[++i];
    if (option == "--db") {
      a.db = value;
    } else if (option == "-o") {
      a.output = value;
    } else if (option == "--group" || option == "--month" || option == "--region" ||
               option == "--charging" || option == "--car") {
      addFilter(a, option, value);
    } else {
      throwUnknownOption("report", option);
    }
  }
  if (a.output.empty()) throwUsage("report");
  if (a.description.empty()) a.description = "전체";
  return a;
}

}  // namespace

int reportCommand(const Options& /*options*/, const std::vector<std::string>& args) {
  const ReportArguments a = readReportArguments(args);
  core::Connection connection(a.db);
  // A missing file is not created, and a folder is named as one.
  connection.setCreateMissing(false);
  const core::SqlWhere where = core::dayWhere(a.filter);
  const std::vector<core::ChartDay> days =
      core::readChartDays(connection, where.sql, where.parameters);
  const std::vector<core::ChartSession> sessions = core::readChartSessions(connection, a.filter);
  const std::vector<core::ChartDrive> drives = core::readChartDrives(connection, a.filter);
  const bool haveEvents = core::tableExists(connection, core::kDrivesTable.table) ||
                          core::tableExists(connection, core::kChargesTable.table);
  const core::ReportEvents events{sessions, drives};
  core::writeFleetReport(a.output, a.description, days, haveEvents ? &events : nullptr);
  std::printf("Wrote the report of %zu days to %s\n", days.size(), a.output.c_str());
  return 0;
}

}  // namespace cli

// voltaryn-cli report: the fleet report of the day records a filter picks,
// written as one self-contained HTML page.

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// The options of report. The filter options stay in `described` in the order given, so the header
// lists them as typed. A repeated option overwrites `filter` but appears twice in `described`.
struct ReportArguments {
  std::string db;
  std::string output;
  core::DayFilter filter;  // as query reads the same options
  core::ChartLanguage language = core::ChartLanguage::Korean;
  std::vector<std::pair<std::string, std::string>> described;  // option, value in order
};

// The filters as the report's header names them, in its language.
std::string describe(const ReportArguments& a) {
  // say gives the text of its Korean and English pair that matches the report's language.
  const core::ChartTexts say{a.language};
  std::string text;
  for (const auto& [option, value] : a.described) {
    if (!text.empty()) text += ", ";
    if (option == "--group") {
      text += say("세부과제 ", "group ") + value;
    } else if (option == "--month") {
      text += say("월 ", "month ") + value;
    } else if (option == "--region") {
      text += say("지역 ", "region ") + value;
    } else if (option == "--usage") {
      text += say("용도 ", "usage ") + value;
    } else if (option == "--charging") {
      // Charging is shown as a word, without its yes or no value.
      text += value == "yes" ? say("충전사용", "charging") : say("충전없음", "no charging");
    } else {
      text += say("차량번호 ", "car number ") + value;
    }
  }
  // With no filter at all, the header says "all days".
  return text.empty() ? say("전체", "all days") : text;
}

// Only the shape is checked: 7 characters, a '-' at index 4 and digits elsewhere. "9999-99"
// passes, while "999-999" fails.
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
    // The first test rejects '0' and anything below it, and the second rejects '6' to '8' and
    // above, so only '1' to '5' and '9' remain.
    if (value.size() != 1 || value[0] < '1' || (value[0] > '5' && value[0] != '9')) {
      throw core::Error("Bad --group '" + value + "': a group is 1 to 5, or 9 (other)");
    }
    f.group = value[0] == '9' ? 6 : value[0] - '0';  // the group box's position
  } else if (option == "--month") {
    if (!isMonth(value)) throw core::Error("Bad --month '" + value + "': YYYY-MM");
    f.month = value;
  } else if (option == "--region") {
    if (value.empty()) throw core::Error("Bad --region: empty");
    f.region = value;
  } else if (option == "--usage") {
    if (value.empty()) throw core::Error("Bad --usage: empty");
    f.usage = value;
  } else if (option == "--charging") {
    if (value != "yes" && value != "no") {
      throw core::Error("Bad --charging '" + value + "': yes or no");
    }
    f.charging = value == "yes" ? 1 : 2;
  } else {
    if (value.empty()) throw core::Error("Bad --car: empty");
    f.carNo = value;
  }
  a.described.emplace_back(option, value);
}

// Every option takes a value. An -o that is missing or empty gives the usage error, because the
// report always goes to a file.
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
    } else if (option == "--lang") {
      if (value != "ko" && value != "en") throw core::Error("Bad --lang '" + value + "': ko or en");
      a.language = value == "en" ? core::ChartLanguage::English : core::ChartLanguage::Korean;
    } else if (option == "--group" || option == "--month" || option == "--region" ||
               option == "--usage" || option == "--charging" || option == "--car") {
      addFilter(a, option, value);
    } else {
      throwUnknownOption("report", option);
    }
  }
  if (a.output.empty()) throwUsage("report");
  return a;
}

}  // namespace

// The filter becomes one SQL condition that selects the chart days. The event rows are read with
// the same filter and may be absent. The header carries the filter text, the absolute database
// path and the current time, and the page is written before the count of days is printed.
int reportCommand(const Options& /*options*/, const std::vector<std::string>& args) {
  const ReportArguments a = readReportArguments(args);
  core::Connection connection(a.db);
  // A missing file is not created, and a folder is named as one.
  connection.setCreateMissing(false);
  const core::SqlWhere where = core::dayWhere(a.filter);
  const std::vector<core::ChartDay> days =
      core::readChartDays(connection, where.sql, where.parameters);
  const std::optional<core::EventRows> rows = core::readEventRows(connection, a.filter);
  core::ReportEvents events;
  const core::ReportHeader header{describe(a), std::filesystem::absolute(a.db).string(),
                                  core::reportTime(std::time(nullptr)), a.language};
  core::writeFleetReport(a.output, header, days, core::reportEventsOf(rows, events));
  std::printf("Wrote the report of %zu days to %s\n", days.size(), a.output.c_str());
  return 0;
}

}  // namespace cli

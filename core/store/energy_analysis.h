#ifndef VOLTARYN_CORE_STORE_ENERGY_ANALYSIS_H_
#define VOLTARYN_CORE_STORE_ENERGY_ANALYSIS_H_

#include <span>
#include <string_view>

namespace core {

class Connection;
class RowSink;
struct DayFilter;

// The energy tables (doc/cli.md, query --analysis): each the numbers behind
// one chart, worked out from tables Drives, Charges and Stops (and BigData
// for the days a load profile spans) of a loaded database.
//
//   speed-bands    drives of 1 km or more by 10 km/h band of average speed and Usage
//   km-per-charge  per car and month, km per 100 % of charge beside its Usage cohort's median
//   parked-loss    per car, the SOC lost per day in long still stops without charging
//   load-profile   the mean number of vehicles charging in each of the 168 hours of the week
//   soc-at-charge  charging sessions by SOCstart and by SOCend in 5 % bands
//   periods        per car and ISO week or month: days, km, hours, sessions, SOC
enum class EnergyPeriod { Month, Week };

// The names above, in that order.
std::span<const std::string_view> energyAnalysisNames();

// Whether `name` is one of energyAnalysisNames().
bool isEnergyAnalysis(std::string_view name);

// Streams the table of analysis `name` into `sink`. `filter` narrows the
// rows of each table as readEvents narrows them (the charging choice does
// not apply); `period` is the period of "periods". Throws Error "No table
// Stops in \"<path>\"; make it with the drives step, merge and voltaryn-cli
// load-db" (Drives, Charges likewise; "No table BigData in \"<path>\"; load
// one with voltaryn-cli load-db"), "No column <name> in table <table> of
// \"<path>\"; make it with ...", "Table <table> of \"<path>\": '<text>' is
// not a date (yyyy-mm-dd)" ("... a time (hh:mm:ss)"), or the engine's
// message. Connects when needed.
void runEnergyAnalysis(Connection& connection, std::string_view name, const DayFilter& filter,
                       EnergyPeriod period, RowSink& sink);

}  // namespace core

#endif  // VOLTARYN_CORE_STORE_ENERGY_ANALYSIS_H_

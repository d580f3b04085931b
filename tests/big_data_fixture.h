#ifndef VOLTARYN_TESTS_BIG_DATA_FIXTURE_H_
#define VOLTARYN_TESTS_BIG_DATA_FIXTURE_H_

// Small BigData tables for the tests of the store, the charts and the
// statistics view, made with the schema load-db makes.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/store/value.h"

namespace testing_util {

// The 22 values of one day record in table order (No .. Usage).
using DayRow = std::array<core::Value, 22>;

// A plain day record with every column filled: No 1, group 1, car
// "100.0001" on 2021-03-01, 1200 m by GPS, one hour of driving, no charging,
// region "서울", usage "택시", the rest plain numbers and times.
DayRow plainDay();

// plainDay() with the named columns changed. Throws std::runtime_error for a
// column name that is not one of the table's.
DayRow dayWith(std::initializer_list<std::pair<std::string_view, core::Value>> changes);

// Makes table BigData in the database file `path` (created when missing) as
// load-db makes it and inserts `rows` in one transaction. Throws
// std::runtime_error with the engine's message when that fails (a test of
// either framework then fails).
void writeBigData(const std::string& path, const std::vector<DayRow>& rows);

}  // namespace testing_util

#endif  // VOLTARYN_TESTS_BIG_DATA_FIXTURE_H_

#ifndef VOLTARYN_CORE_STORE_CHOICES_H_
#define VOLTARYN_CORE_STORE_CHOICES_H_

#include <string>
#include <vector>

namespace core {

class Connection;

// What the statistics view offers in its month and region boxes: the values
// that the table BigData holds, so that a study of any year lists its own
// months and regions.

// Distinct months (yyyy-mm, the first seven characters of Dates), oldest
// first; dates shorter than seven characters are left out.
extern const char kMonthChoicesSql[];
// Distinct regions without surrounding blanks, in character order (for
// Hangul the dictionary order); empty and missing regions are left out.
extern const char kRegionChoicesSql[];

// Runs the statement over `connection`, connecting it when needed, and
// returns the first column of its rows as text. Throws Error with the
// engine's message (for example "no such table: BigData").
std::vector<std::string> monthChoices(Connection& connection);
std::vector<std::string> regionChoices(Connection& connection);

}  // namespace core

#endif  // VOLTARYN_CORE_STORE_CHOICES_H_

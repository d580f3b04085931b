#ifndef VOLTARYN_CORE_COLLECTION_MONTH_LIST_H_
#define VOLTARYN_CORE_COLLECTION_MONTH_LIST_H_

#include <string>
#include <vector>

namespace core {

// The items of the month list `fn` (a "*_List*" file), one line each: the
// base names of vehicle logs. An item's text becomes the GPS-File column
// of every day record of its log, so an item that could not stand in a
// comma-separated record is refused where it is read. Throws Error
// "Cannot open file \"<fn>\". <reason>" (a folder too) and
// "<fn>:<line>: '<item>' holds a comma or a double quote".
std::vector<std::string> loadMonthList(const std::string& fn);

}  // namespace core

#endif  // VOLTARYN_CORE_COLLECTION_MONTH_LIST_H_

#include "core/collection/month_list.h"

#include "core/error.h"
#include "core/records/record_values.h"
#include "core/text/line_list.h"

namespace core {

std::vector<std::string> loadMonthList(const std::string& fn) {
  LineList list;
  list.loadFromFile(fn);
  std::vector<std::string> items;
  items.reserve(list.count());
  for (std::size_t i = 0; i < list.count(); ++i) {
    atPlace(fn, static_cast<long long>(i) + 1, [&] { checkedRecordText(list[i]); });
    items.emplace_back(list[i]);
  }
  return items;
}

}  // namespace core

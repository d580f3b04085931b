#ifndef VOLTARYN_CORE_MAPS_MAP_PUBLISH_H_
#define VOLTARYN_CORE_MAPS_MAP_PUBLISH_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// The month folder of a map page's file name "Map_<car>_<yyyy-mm-dd>.html":
// "yyyy-mm". Throws Error "Not a map page name: <name>" for another name.
std::string mapPageMonth(std::string_view fileName);

// Copies every file named Map_*.html found below `folder` (recursively) to
// `mapRoot`/Map/<yyyy-mm>/, creating the folders and replacing earlier
// copies, so that the map server serves it at the address mapPageAddress
// builds. Returns the number of pages copied. Throws Error for a folder that
// does not exist, a Map_*.html name that does not match (before anything is
// copied) and a failed copy.
std::size_t publishMapPages(const std::string& folder, const std::string& mapRoot);

}  // namespace core

#endif  // VOLTARYN_CORE_MAPS_MAP_PUBLISH_H_

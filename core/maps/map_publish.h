#ifndef VOLTARYN_CORE_MAPS_MAP_PUBLISH_H_
#define VOLTARYN_CORE_MAPS_MAP_PUBLISH_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The month folder of a map page's file name "Map_<car>_<yyyy-mm-dd>.html":
// "yyyy-mm". Throws Error "Not a map page name: <name>" for another name.
std::string mapPageMonth(std::string_view fileName);

// What publishMapPages did: the number of pages copied, and one line
// "<path>: <reason>" for every file named like a page that was not copied.
struct PublishResult {
  std::size_t published = 0;
  std::vector<std::string> skipped;
};

// Copies every file named Map_*.html found below `folder` (recursively) to
// `mapRoot`/Map/<yyyy-mm>/, creating the folders and replacing earlier
// copies, so that the map server serves it at the address mapPageAddress
// builds. Each copy is staged: an earlier copy stays whole until the new one
// is complete. Symbolic links are never followed: a link named like a page
// is skipped, a link at a page's place below `mapRoot` is replaced, and a
// month folder below `mapRoot` that is a link is skipped; a link to a folder
// below `folder` is not entered and is reported as skipped ("<path>: a
// symbolic link to a folder, not followed"). Names that do not fit, pages
// without a car number ("Map__<date>.html") and unreadable files are
// skipped too; every skip is reported, the valid pages are copied. Throws
// Error for a folder that does not exist or cannot be read, a folder that
// cannot be created, and a page that cannot be written
// ("Cannot create file \"<path>\". <reason>"); pages copied before stay.
PublishResult publishMapPages(const std::string& folder, const std::string& mapRoot);

}  // namespace core

#endif  // VOLTARYN_CORE_MAPS_MAP_PUBLISH_H_

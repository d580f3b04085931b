#ifndef VOLTARYN_CORE_CHARTS_ROUTE_PAGE_H_
#define VOLTARYN_CORE_CHARTS_ROUTE_PAGE_H_

#include <span>
#include <string>
#include <string_view>

namespace core {

struct RoutePosition {
  double lat = 0;
  double lon = 0;
};

// A self-contained HTML page (UTF-8) that draws `positions` as one line over
// Korea's geography (Natural Earth, offline), with the first position marked
// green and the last red, and `caption` above the map (none when empty). It fetches nothing and
// names no http(s) address. Positions beyond the map (|lat| > 90, |lon| >
// 180, not numbers, or 0/0) are left out. Throws Error when a built-in
// library cannot be inlined.
std::string routePageHtml(std::string_view caption, std::span<const RoutePosition> positions);

// The zoom of placePageHtml's map: a few kilometres across, where the land
// around a place shows (a charging session's positions lie metres apart).
inline constexpr int kPlaceZoom = 13;

// A page as routePageHtml's, without a caption above the map, that marks
// one place, the middle of `positions` (the median latitude and longitude
// of those on the map), with `label` beside the marker, at kPlaceZoom
// around it; a charging session stays at one place, and its GPS jitter
// drawn as a route says nothing. Without a position on the map it shows
// the map as routePageHtml does without positions.
std::string placePageHtml(std::string_view label, std::span<const RoutePosition> positions);

}  // namespace core

#endif  // VOLTARYN_CORE_CHARTS_ROUTE_PAGE_H_

#include "core/places/places.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "core/error.h"
#include "core/places/csv_line.h"
#include "core/summary/distance.h"
#include "core/values/format.h"

namespace core {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The distance function's sphere: metres of one degree along a meridian.
constexpr double kMetresPerDegree = 6371000 * 0.017453292519943295769;
// Two positions in one cell are at most this share of the radius apart (see
// Grid), far enough below 1 that no rounding can make them more.
constexpr double kCellShare = 1 / 1.1;
// Widens the reaches of a position so that rounding cannot hide a position
// the distance function puts within the radius.
constexpr double kReachMargin = 1 + 1e-9;

class UnionFind {
 public:
  explicit UnionFind(std::size_t n) : parent_(n) {
    std::iota(parent_.begin(), parent_.end(), std::uint32_t{0});
  }
  std::uint32_t find(std::uint32_t x) {
    while (parent_[x] != x) {
      parent_[x] = parent_[parent_[x]];
      x = parent_[x];
    }
    return x;
  }
  void unite(std::uint32_t x, std::uint32_t y) {
    x = find(x);
    y = find(y);
    if (x != y) parent_[std::max(x, y)] = std::min(x, y);
  }

 private:
  std::vector<std::uint32_t> parent_;
};

struct Cell {
  std::int64_t row = 0, col = 0;
  auto operator<=>(const Cell&) const = default;
};

// Rows of latitude `rowHeight` degrees, split at the equator; each row is cut
// into `columnsOf(row)` equal columns from longitude -180. Both sizes are
// chosen so that two positions in one cell are at most `side` metres apart
// along a parallel and at most `side` along a meridian, by the parallel at
// the row's edge nearer the equator, where a degree of longitude is longest:
// by the triangle inequality on the sphere they are then at most 2 x side =
// kCellShare x radius apart, so a cell's positions are all linked.
class Grid {
 public:
  explicit Grid(double radius)
      : side_(radius * kCellShare / 2), rowHeight_(side_ / kMetresPerDegree) {}

  double rowHeight() const { return rowHeight_; }
  std::int64_t rowOf(double lat) const {
    return static_cast<std::int64_t>(std::floor(lat / rowHeight_));
  }
  // The latitudes of the row's edges nearer to and farther from the equator.
  double equatorEdge(std::int64_t row) const {
    return std::min(90.0, row >= 0 ? row * rowHeight_ : -(row + 1) * rowHeight_);
  }
  double poleEdge(std::int64_t row) const {
    return std::min(90.0, row >= 0 ? (row + 1) * rowHeight_ : -row * rowHeight_);
  }
  std::int64_t columnsOf(std::int64_t row) const {
    const double metres = 360 * kMetresPerDegree * std::cos(equatorEdge(row) * kPi / 180);
    // Far more columns than positions gain nothing; the cap keeps the
    // arithmetic in range for a tiny radius.
    return static_cast<std::int64_t>(std::clamp(std::ceil(metres / side_), 1.0, 1e15));
  }
  std::int64_t colOf(double lon, std::int64_t columns) const {
    const auto col = static_cast<std::int64_t>(std::floor((lon + 180) / 360 * columns));
    return ((col % columns) + columns) % columns;
  }
  Cell cellOf(const Position& p) const {
    const std::int64_t row = rowOf(p.lat);
    return Cell{row, colOf(p.lon, columnsOf(row))};
  }

 private:
  double side_;
  double rowHeight_;
};

// The largest difference in longitude, in degrees, from a position at
// latitude `lat` (or nearer the equator) to any position within `reach`
// degrees of arc; 180 when that cap holds a pole.
double longitudeReach(double lat, double reach) {
  if (std::abs(lat) + reach >= 90) return 180;
  const double s = std::sin(reach * kPi / 180) / std::cos(lat * kPi / 180);
  if (s >= 1) return 180;
  return std::min(180.0, std::asin(s) * 180 / kPi * kReachMargin + 1e-12);
}

class Linker {
 public:
  Linker(std::span<const Position> positions, double radius)
      : positions_(positions), radius_(radius), grid_(radius), groups_(positions.size()) {
    order_.resize(positions.size());
    std::iota(order_.begin(), order_.end(), std::uint32_t{0});
    std::vector<Cell> cellOfPosition(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
      cellOfPosition[i] = grid_.cellOf(positions[i]);
    std::sort(order_.begin(), order_.end(), [&](std::uint32_t x, std::uint32_t y) {
      return std::tie(cellOfPosition[x], x) < std::tie(cellOfPosition[y], y);
    });
    for (std::size_t k = 0; k < order_.size(); ++k) {
      const Cell& cell = cellOfPosition[order_[k]];
      if (cells_.empty() || cells_.back() != cell) {
        cells_.push_back(cell);
        starts_.push_back(static_cast<std::uint32_t>(k));
      } else {
        groups_.unite(order_[starts_.back()], order_[k]);  // one cell: all linked
      }
    }
    starts_.push_back(static_cast<std::uint32_t>(order_.size()));
  }

  std::vector<std::int32_t> link() {
    // Neighbouring cells first: most pairs of cells that link are found
    // there, and the wider pass then skips the cells already joined.
    const double nearReach = 2 * grid_.rowHeight() * kReachMargin;
    const double fullReach = radius_ / kMetresPerDegree * kReachMargin;
    for (double reach : {std::min(nearReach, fullReach), fullReach}) {
      for (std::size_t c = 0; c < cells_.size(); ++c) linkCell(c, reach);
    }
    std::vector<std::int32_t> result(positions_.size());
    std::vector<std::int32_t> number(positions_.size(), -1);
    std::int32_t next = 0;
    for (std::size_t i = 0; i < positions_.size(); ++i) {
      std::int32_t& n = number[groups_.find(static_cast<std::uint32_t>(i))];
      if (n < 0) n = next++;
      result[i] = n;
    }
    return result;
  }

 private:
  // Links cell c with every later cell holding a position within `reach`
  // degrees of arc of one of c's positions.
  void linkCell(std::size_t c, double reach) {
    const Cell cell = cells_[c];
    const double h = grid_.rowHeight();
    const std::int64_t columns = grid_.columnsOf(cell.row);
    const double north = (cell.row + 1) * h;
    const double west = -180 + 360.0 * cell.col / columns;
    const double east = -180 + 360.0 * (cell.col + 1) / columns;
    const double dLon = longitudeReach(grid_.poleEdge(cell.row), reach);
    const std::int64_t lastRow = grid_.rowOf(std::min(90.0, north + reach));
    for (std::int64_t row = cell.row; row <= lastRow; ++row) {
      const std::int64_t n = grid_.columnsOf(row);
      std::int64_t from = 0, to = n - 1;
      if (dLon < 180 && east - west + 2 * dLon < 360) {
        from = static_cast<std::int64_t>(std::floor((west - dLon + 180) / 360 * n));
        to = static_cast<std::int64_t>(std::floor((east + dLon + 180) / 360 * n));
        if (to - from + 1 >= n) from = 0, to = n - 1;
      }
      if (from < 0) {
        scanColumns(c, row, from + n, n - 1);
        scanColumns(c, row, 0, to);
      } else if (to >= n) {
        scanColumns(c, row, from, n - 1);
        scanColumns(c, row, 0, to - n);
      } else {
        scanColumns(c, row, from, to);
      }
    }
  }

  void scanColumns(std::size_t c, std::int64_t row, std::int64_t from, std::int64_t to) {
    auto it = std::lower_bound(cells_.begin(), cells_.end(), Cell{row, from});
    for (; it != cells_.end() && it->row == row && it->col <= to; ++it) {
      const auto d = static_cast<std::size_t>(it - cells_.begin());
      if (d > c) linkCells(c, d);  // each pair of cells once, from the lower
    }
  }

  void linkCells(std::size_t c, std::size_t d) {
    if (groups_.find(order_[starts_[c]]) == groups_.find(order_[starts_[d]])) return;
    const double latReach = radius_ / kMetresPerDegree * kReachMargin;
    for (std::uint32_t i = starts_[c]; i < starts_[c + 1]; ++i) {
      const Position& p = positions_[order_[i]];
      for (std::uint32_t j = starts_[d]; j < starts_[d + 1]; ++j) {
        const Position& q = positions_[order_[j]];
        if (std::abs(p.lat - q.lat) > latReach) continue;
        if (GetDistanceLatLongitude(p.lat, p.lon, q.lat, q.lon) <= radius_) {
          groups_.unite(order_[i], order_[j]);
          return;  // each cell is linked within, so one link joins them
        }
      }
    }
  }

  std::span<const Position> positions_;
  double radius_;
  Grid grid_;
  UnionFind groups_;
  std::vector<std::uint32_t> order_;  // positions by cell
  std::vector<Cell> cells_;           // the cells that hold positions, in order
  std::vector<std::uint32_t>
      starts_;  // cell k holds order_[starts_[k]] .. order_[starts_[k+1] - 1]
};

}  // namespace

std::vector<std::int32_t> linkPositions(std::span<const Position> positions, double radius) {
  if (!(radius > 0)) {
    std::string metres = formatRounded(radius, 3);
    if (metres.find('.') != std::string::npos) {
      while (metres.back() == '0') metres.pop_back();
      if (metres.back() == '.') metres.pop_back();
    }
    throw Error("PlaceRadius must be more than 0 metres: " + metres);
  }
  return Linker(positions, radius).link();
}

FleetPlaces makePlaces(std::span<const FleetStop> stops, double radius) {
  std::vector<Position> positions;
  positions.reserve(stops.size());
  for (const FleetStop& s : stops) positions.push_back({s.stop.lat, s.stop.lon});
  const std::vector<std::int32_t> group = linkPositions(positions, radius);
  const std::size_t groups =
      group.empty() ? 0
                    : static_cast<std::size_t>(*std::max_element(group.begin(), group.end())) + 1;

  // Each group's earliest stop names its place number.
  auto earlier = [&](std::size_t x, std::size_t y) {
    const Stop& a = stops[x].stop;
    const Stop& b = stops[y].stop;
    const std::int64_t ta = instantOf(a.startDate, a.startTime);
    const std::int64_t tb = instantOf(b.startDate, b.startTime);
    return std::tie(ta, a.vehicle.carNo, stops[x].gpsFile, a.firstLine) <
           std::tie(tb, b.vehicle.carNo, stops[y].gpsFile, b.firstLine);
  };
  std::vector<std::size_t> earliest(groups, stops.size());
  for (std::size_t i = 0; i < stops.size(); ++i) {
    std::size_t& e = earliest[group[i]];
    if (e == stops.size() || earlier(i, e)) e = i;
  }
  std::vector<std::size_t> byEarliest(groups);
  std::iota(byEarliest.begin(), byEarliest.end(), std::size_t{0});
  std::sort(byEarliest.begin(), byEarliest.end(),
            [&](std::size_t x, std::size_t y) { return earlier(earliest[x], earliest[y]); });
  std::vector<std::int32_t> placeOfGroup(groups);
  for (std::size_t k = 0; k < groups; ++k)
    placeOfGroup[byEarliest[k]] = static_cast<std::int32_t>(k + 1);

  FleetPlaces result;
  result.places.resize(groups);
  result.stopPlaces.resize(stops.size());
  std::vector<double> minLon(groups, 180), maxLon(groups, -180);
  for (std::size_t i = 0; i < stops.size(); ++i) {
    const std::int32_t place = placeOfGroup[group[i]];
    result.stopPlaces[i].place = place;
    Place& p = result.places[place - 1];
    const Stop& s = stops[i].stop;
    if (p.stops == 0) {
      p.firstDate = std::floor(s.startDate);
      p.lastDate = std::floor(s.endDate);
    }
    p.place = place;
    ++p.stops;
    p.charges += s.charges;
    p.socCharged += s.socCharged;
    p.seconds += s.seconds;
    p.firstDate = std::min(p.firstDate, std::floor(s.startDate));
    p.lastDate = std::max(p.lastDate, std::floor(s.endDate));
    minLon[place - 1] = std::min(minLon[place - 1], s.lon);
    maxLon[place - 1] = std::max(maxLon[place - 1], s.lon);
  }
  // The mean position; a place on both sides of the antimeridian takes its
  // western longitudes 360 degrees on, so that its mean lies among them.
  std::vector<double> sumLat(groups, 0), sumLon(groups, 0);
  for (std::size_t i = 0; i < stops.size(); ++i) {
    const std::size_t k = result.stopPlaces[i].place - 1;
    const Stop& s = stops[i].stop;
    sumLat[k] += s.lat;
    sumLon[k] += maxLon[k] - minLon[k] > 180 && s.lon < 0 ? s.lon + 360 : s.lon;
  }
  for (std::size_t k = 0; k < groups; ++k) {
    Place& p = result.places[k];
    p.lat = sumLat[k] / p.stops;
    p.lon = sumLon[k] / p.stops;
    if (p.lon > 180) p.lon -= 360;
  }
  for (std::size_t i = 0; i < stops.size(); ++i) {
    Place& p = result.places[result.stopPlaces[i].place - 1];
    const Stop& s = stops[i].stop;
    p.radius = std::max(p.radius, GetDistanceLatLongitude(p.lat, p.lon, s.lat, s.lon));
  }

  // Vehicles by CarNO: the distinct ones of each place, and each one's base.
  std::unordered_map<std::string_view, std::int32_t> vehicleIds;
  std::vector<std::int32_t> vehicleOf(stops.size());
  for (std::size_t i = 0; i < stops.size(); ++i) {
    vehicleOf[i] =
        vehicleIds
            .emplace(stops[i].stop.vehicle.carNo, static_cast<std::int32_t>(vehicleIds.size()))
            .first->second;
  }
  struct Share {
    std::int32_t vehicle, place;
    std::int64_t seconds;
  };
  std::vector<Share> shares;
  shares.reserve(stops.size());
  for (std::size_t i = 0; i < stops.size(); ++i) {
    shares.push_back({vehicleOf[i], result.stopPlaces[i].place, stops[i].stop.seconds});
  }
  std::sort(shares.begin(), shares.end(), [](const Share& x, const Share& y) {
    return std::tie(x.vehicle, x.place) < std::tie(y.vehicle, y.place);
  });
  std::vector<std::int32_t> baseOfVehicle(vehicleIds.size(), 0);
  std::vector<std::int64_t> baseSeconds(vehicleIds.size(), 0);
  for (std::size_t k = 0; k < shares.size();) {
    const Share first = shares[k];
    std::int64_t seconds = 0;
    for (;
         k < shares.size() && shares[k].vehicle == first.vehicle && shares[k].place == first.place;
         ++k) {
      seconds += shares[k].seconds;
    }
    ++result.places[first.place - 1].vehicles;
    // Places come in rising order, so only a larger sum takes the base.
    if (baseOfVehicle[first.vehicle] == 0 || seconds > baseSeconds[first.vehicle]) {
      baseOfVehicle[first.vehicle] = first.place;
      baseSeconds[first.vehicle] = seconds;
    }
  }
  for (std::int32_t place : baseOfVehicle) ++result.places[place - 1].baseOf;
  for (std::size_t i = 0; i < stops.size(); ++i) {
    result.stopPlaces[i].base = result.stopPlaces[i].place == baseOfVehicle[vehicleOf[i]];
  }
  return result;
}

std::string placesHeader() { return headerOf(kPlacesTable); }

std::string placeLine(const Place& place) {
  places_detail::CsvLine line;
  line.number(place.place)
      .fixed(place.lat, 6)
      .fixed(place.lon, 6)
      .fixed(place.radius, 1)
      .number(place.stops)
      .number(place.vehicles)
      .number(place.charges)
      .soc(place.socCharged)
      .fixed(static_cast<double>(place.seconds) / 3600, 2)
      .date(place.firstDate)
      .date(place.lastDate)
      .number(place.baseOf);
  return line.done();
}

}  // namespace core

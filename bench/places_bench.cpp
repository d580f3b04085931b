// Links the stops of a fleet-year into places: 500,000 stops of 200
// vehicles in clumps at depots, public chargers and each vehicle's regular
// destinations, with a share scattered over the country, at PlaceRadius
// 100 m. Compares the time with sorting the positions by latitude.
//
// usage: places_bench [STOPS] [--benchmark_...]

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_run.h"
#include "core/places/places.h"

namespace {

constexpr double kMetresPerDegree = 111194.93;
constexpr int kVehicles = 200;

struct Spot {
  double lat, lon;
};

Spot somewhereInKorea(std::mt19937& random) {
  return {std::uniform_real_distribution<double>(34.6, 38.0)(random),
          std::uniform_real_distribution<double>(126.2, 129.4)(random)};
}

// `spot` moved by a normal error of `metres` in each direction.
Spot near(const Spot& spot, double metres, std::mt19937& random) {
  std::normal_distribution<double> error(0, metres);
  const double metresPerLon = kMetresPerDegree * std::cos(spot.lat * 3.14159265358979 / 180);
  return {spot.lat + error(random) / kMetresPerDegree, spot.lon + error(random) / metresPerLon};
}

std::vector<core::FleetStop> makeFleetYear(std::size_t count) {
  std::mt19937 random(2021);
  std::vector<Spot> depots(20), chargers(300);
  for (Spot& s : depots) s = somewhereInKorea(random);
  for (Spot& s : chargers) s = somewhereInKorea(random);
  std::vector<std::vector<Spot>> destinations(kVehicles, std::vector<Spot>(30));
  for (int v = 0; v < kVehicles; ++v) {
    const Spot& home = depots[v % depots.size()];
    for (Spot& s : destinations[v]) s = near(home, 15000, random);  // its town
  }
  std::uniform_real_distribution<double> share(0, 1);
  std::vector<core::FleetStop> stops(count);
  const std::size_t perVehicle = (count + kVehicles - 1) / kVehicles;
  for (std::size_t i = 0; i < count; ++i) {
    const int v = static_cast<int>(i / perVehicle);
    const std::size_t k = i % perVehicle;
    core::Stop& stop = stops[i].stop;
    char carNo[48], gpsFile[48];
    std::snprintf(carNo, sizeof carNo, "%d%02d.%04d", 1 + v % 5, v % 100, 1000 + v);
    const double day = 44197 + 365.0 * static_cast<double>(k) / static_cast<double>(perVehicle);
    std::snprintf(gpsFile, sizeof gpsFile, "V%04d_2021%02d", 1000 + v,
                  1 + static_cast<int>(12 * k / perVehicle));
    stop.vehicle = {carNo, "광주", "택시"};
    stops[i].gpsFile = gpsFile;
    stop.startDate = std::floor(day);
    stop.startTime = day - stop.startDate;
    stop.endDate = stop.startDate;
    stop.seconds = std::uniform_int_distribution<int>(300, 30000)(random);
    stop.firstLine = static_cast<std::int32_t>(1 + k * 1000);
    const double which = share(random);
    Spot at;
    if (which < 0.45) {
      at = near(depots[v % depots.size()], 30, random);  // its depot's lot
    } else if (which < 0.60) {
      at =
          near(chargers[std::uniform_int_distribution<std::size_t>(0, chargers.size() - 1)(random)],
               10, random);
    } else if (which < 0.85) {
      at = near(destinations[v][std::uniform_int_distribution<std::size_t>(0, 29)(random)], 20,
                random);
    } else {
      at = somewhereInKorea(random);
    }
    stop.lat = at.lat;
    stop.lon = at.lon;
  }
  return stops;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = bench::initialize(argc, argv);
  const auto count = static_cast<std::size_t>(std::max(1L, bench::numberArgument(args, 1, 500000)));
  const std::vector<core::FleetStop> stops = makeFleetYear(count);
  std::vector<core::Position> positions;
  for (const core::FleetStop& s : stops) positions.push_back({s.stop.lat, s.stop.lon});
  const double radius = 100;

  std::printf("%zu stops of %d vehicles, PlaceRadius %.0f m, 3 runs each\n", count, kVehicles,
              radius);
  bench::addRuns("baseline_sort_by_latitude", 3, [&](benchmark::State& state) {
    for (auto _ : state) {
      std::vector<core::Position> sorted = positions;
      std::sort(sorted.begin(), sorted.end(),
                [](const core::Position& a, const core::Position& b) { return a.lat < b.lat; });
      benchmark::DoNotOptimize(sorted.data());
    }
  });
  std::size_t places = 0;
  bench::addRuns("link_positions", 3, [&](benchmark::State& state) {
    for (auto _ : state) {
      const std::vector<std::int32_t> group = core::linkPositions(positions, radius);
      benchmark::DoNotOptimize(group.data());
    }
  });
  bench::addRuns("make_places", 3, [&](benchmark::State& state) {
    for (auto _ : state) {
      const core::FleetPlaces made = core::makePlaces(stops, radius);
      places = made.places.size();
      benchmark::DoNotOptimize(made.places.data());
    }
  });
  const bench::Fastest fastest = bench::runBenchmarks();
  if (const auto seconds = fastest.seconds("make_places")) {
    std::printf("make_places: %zu stops into %zu places in %.3f s (min)\n", count, places,
                *seconds);
  }
  if (const auto ratio = fastest.ratio("link_positions", "baseline_sort_by_latitude")) {
    std::printf("ratio to baseline (min): link_positions %.2f\n", *ratio);
  }
  return 0;
}

#ifndef VOLTARYN_CORE_MAPS_MAP_SETTINGS_H_
#define VOLTARYN_CORE_MAPS_MAP_SETTINGS_H_

#include <string>
#include <string_view>

namespace core {

// Where the map pages load the map library from, with which key, and where
// the map server serves the pages.
struct MapSettings {
  std::string sdkHost = "dapi.kakao.com";              // MapSdkHost
  std::string appKey;                                  // MapAppKey, never built in
  std::string serverUrl = "http://localhost:8000/Map/"; // MapServerUrl
};

// Reads section [Map], keys SdkHost, AppKey and ServerUrl, of "Voltaryn.ini"
// in `programFolder` (a missing file or key keeps the default), then lets the
// environment variables VOLTARYN_MAP_SDK_HOST, VOLTARYN_MAP_APP_KEY and
// VOLTARYN_MAP_SERVER_URL override them.
MapSettings loadMapSettings(const std::string& programFolder);

// Applies the [Map] section of an INI text to `settings`: section and key
// names compare without regard to case, blanks around names and values are
// dropped, lines starting with ';' or '#' are comments, and a value in double
// quotes loses them. Keys that are absent keep what `settings` holds.
void applyMapIni(std::string_view iniText, MapSettings& settings);

}  // namespace core

#endif  // VOLTARYN_CORE_MAPS_MAP_SETTINGS_H_

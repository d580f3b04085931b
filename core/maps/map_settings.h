#ifndef VOLTARYN_CORE_MAPS_MAP_SETTINGS_H_
#define VOLTARYN_CORE_MAPS_MAP_SETTINGS_H_

#include <string>
#include <string_view>

namespace core {

// Where the map pages load the map library from, with which key, and where
// the map server serves the pages.
struct MapSettings {
  std::string sdkHost = "dapi.kakao.com";                // MapSdkHost
  std::string appKey;                                    // MapAppKey, never built in
  std::string serverUrl = "http://localhost:8000/Map/";  // MapServerUrl
};

// Reads section [Map], keys SdkHost, AppKey and ServerUrl, of "Voltaryn.ini"
// in `programFolder` (a missing file or key keeps the default), then lets the
// environment variables VOLTARYN_MAP_SDK_HOST, VOLTARYN_MAP_APP_KEY and
// VOLTARYN_MAP_SERVER_URL override them. SdkHost and AppKey go into every
// map page's script address and are checked (checkMapSdkHost,
// checkMapAppKey) under the name of the key or variable they came from.
MapSettings loadMapSettings(const std::string& programFolder);

// Accepts a host name (labels of letters, digits and '-', joined by '.') with
// an optional ":<port>" (1 to 65535). Otherwise throws Error
// "Map setting <setting>: '<host>' is not a host name with an optional port".
void checkMapSdkHost(std::string_view host, std::string_view setting);

// Accepts a key of ASCII letters and digits, or none. Otherwise throws Error
// "Map setting <setting>: the key may hold only letters and digits".
void checkMapAppKey(std::string_view appKey, std::string_view setting);

// Applies the [Map] section of an INI text to `settings`: section and key
// names compare without regard to case, blanks around names and values are
// dropped, lines starting with ';' or '#' are comments, and a value in double
// quotes loses them. Keys that are absent keep what `settings` holds.
void applyMapIni(std::string_view iniText, MapSettings& settings);

}  // namespace core

#endif  // VOLTARYN_CORE_MAPS_MAP_SETTINGS_H_

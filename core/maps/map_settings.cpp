#include "core/maps/map_settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/text/strings.h"

namespace core {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

std::string_view trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

std::string_view unquote(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

void overrideFromEnvironment(const char* name, std::string& value) {
  const char* text = std::getenv(name);
  if (text != nullptr && *text != '\0') value = text;
}

}  // namespace

void applyMapIni(std::string_view iniText, MapSettings& settings) {
  if (iniText.starts_with("\xEF\xBB\xBF")) iniText.remove_prefix(3);  // a UTF-8 mark
  bool inMap = false;
  while (!iniText.empty()) {
    const std::size_t end = iniText.find('\n');
    const std::string_view line = trim(iniText.substr(0, end));
    iniText = end == std::string_view::npos ? std::string_view() : iniText.substr(end + 1);

    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      inMap = close != std::string_view::npos &&
              equalsIgnoringCase(trim(line.substr(1, close - 1)), "Map");
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!inMap || equals == std::string_view::npos) continue;
    const std::string_view key = trim(line.substr(0, equals));
    const std::string value(unquote(trim(line.substr(equals + 1))));
    if (equalsIgnoringCase(key, "SdkHost"))
      settings.sdkHost = value;
    else if (equalsIgnoringCase(key, "AppKey"))
      settings.appKey = value;
    else if (equalsIgnoringCase(key, "ServerUrl"))
      settings.serverUrl = value;
  }
}

MapSettings loadMapSettings(const std::string& programFolder) {
  MapSettings settings;
  std::ifstream file(programFolder + "Voltaryn.ini", std::ios::binary);
  if (file) {
    std::ostringstream text;
    text << file.rdbuf();
    applyMapIni(text.str(), settings);
  }
  overrideFromEnvironment("VOLTARYN_MAP_SDK_HOST", settings.sdkHost);
  overrideFromEnvironment("VOLTARYN_MAP_APP_KEY", settings.appKey);
  overrideFromEnvironment("VOLTARYN_MAP_SERVER_URL", settings.serverUrl);
  return settings;
}

}  // namespace core

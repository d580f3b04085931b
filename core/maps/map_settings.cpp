#include "core/maps/map_settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/error.h"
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

// True when the variable is set and not empty; its value then replaces `value`.
bool overrideFromEnvironment(const char* name, std::string& value) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return false;
  value = text;
  return true;
}

bool isAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isHostLabel(std::string_view label) {
  if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
    return false;
  }
  for (char c : label) {
    if (!isAsciiLetterOrDigit(c) && c != '-') return false;
  }
  return true;
}

bool isHostName(std::string_view name) {
  if (name.empty() || name.size() > 253) return false;
  while (true) {
    const std::size_t dot = name.find('.');
    if (!isHostLabel(name.substr(0, dot))) return false;
    if (dot == std::string_view::npos) return true;
    name.remove_prefix(dot + 1);
  }
}

bool isPort(std::string_view port) {
  if (port.empty() || port.size() > 5 || port.front() == '0') return false;
  long value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= 65535;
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

void checkMapSdkHost(std::string_view host, std::string_view setting) {
  const std::size_t colon = host.find(':');
  const bool valid = isHostName(host.substr(0, colon)) &&
                     (colon == std::string_view::npos || isPort(host.substr(colon + 1)));
  if (!valid) {
    throw Error("Map setting " + std::string(setting) + ": '" + std::string(host) +
                "' is not a host name with an optional port");
  }
}

void checkMapAppKey(std::string_view appKey, std::string_view setting) {
  for (char c : appKey) {
    if (!isAsciiLetterOrDigit(c)) {
      throw Error("Map setting " + std::string(setting) +
                  ": the key may hold only letters and digits");
    }
  }
}

MapSettings loadMapSettings(const std::string& programFolder) {
  MapSettings settings;
  const std::string iniPath = programFolder + "Voltaryn.ini";
  std::ifstream file(iniPath, std::ios::binary);
  if (file) {
    std::ostringstream text;
    text << file.rdbuf();
    applyMapIni(text.str(), settings);
  }
  const std::string inIni = " in \"" + iniPath + "\"";
  if (overrideFromEnvironment("VOLTARYN_MAP_SDK_HOST", settings.sdkHost)) {
    checkMapSdkHost(settings.sdkHost, "VOLTARYN_MAP_SDK_HOST");
  } else {
    checkMapSdkHost(settings.sdkHost, "SdkHost" + inIni);
  }
  if (overrideFromEnvironment("VOLTARYN_MAP_APP_KEY", settings.appKey)) {
    checkMapAppKey(settings.appKey, "VOLTARYN_MAP_APP_KEY");
  } else {
    checkMapAppKey(settings.appKey, "AppKey" + inIni);
  }
  overrideFromEnvironment("VOLTARYN_MAP_SERVER_URL", settings.serverUrl);
  return settings;
}

}  // namespace core

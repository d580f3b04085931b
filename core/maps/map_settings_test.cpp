#include "core/maps/map_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/testing.h"

namespace core {
namespace {

TEST(MapSettings, DefaultsWithoutIniFile) {
  testing_util::TempDir dir;
  unsetenv("VOLTARYN_MAP_SDK_HOST");
  unsetenv("VOLTARYN_MAP_APP_KEY");
  unsetenv("VOLTARYN_MAP_SERVER_URL");
  const MapSettings settings = loadMapSettings(dir.path());
  EXPECT_EQ("dapi.kakao.com", settings.sdkHost);
  EXPECT_EQ("", settings.appKey);
  EXPECT_EQ("http://localhost:8000/Map/", settings.serverUrl);
}

TEST(MapSettings, IniText) {
  struct Case {
    const char* name;
    const char* ini;
    const char* sdkHost;
    const char* appKey;
    const char* serverUrl;
  };
  const Case cases[] = {
      {"all three keys",
       "[Map]\r\nSdkHost=maps.example\r\nAppKey=0123abcd\r\nServerUrl=http://m/Map/\r\n",
       "maps.example", "0123abcd", "http://m/Map/"},
      {"names ignore case, blanks dropped", "  [ map ]\n  appkey = k1 \n SDKHOST= h1\n", "h1", "k1",
       "http://localhost:8000/Map/"},
      {"other sections ignored", "[Other]\nAppKey=no\n[Map]\nAppKey=yes\n[Later]\nAppKey=no2\n",
       "dapi.kakao.com", "yes", "http://localhost:8000/Map/"},
      {"comments and quotes", "[Map]\n;AppKey=no\n# SdkHost=no\nAppKey=\"quoted key\"\n",
       "dapi.kakao.com", "quoted key", "http://localhost:8000/Map/"},
      {"byte-order mark", "\xEF\xBB\xBF[Map]\nAppKey=k\n", "dapi.kakao.com", "k",
       "http://localhost:8000/Map/"},
      {"keys before any section", "AppKey=no\n[Map]\n", "dapi.kakao.com", "",
       "http://localhost:8000/Map/"},
      {"value with '=' and no line end", "[Map]\nServerUrl=http://h/?a=b", "dapi.kakao.com", "",
       "http://h/?a=b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapSettings settings;
    applyMapIni(c.ini, settings);
    EXPECT_EQ(c.sdkHost, settings.sdkHost);
    EXPECT_EQ(c.appKey, settings.appKey);
    EXPECT_EQ(c.serverUrl, settings.serverUrl);
  }
}

TEST(MapSettings, EnvironmentOverridesIniFile) {
  testing_util::TempDir dir;
  testing_util::writeFile(
      dir.file("Voltaryn.ini"),
      "[Map]\r\nSdkHost=ini.host\r\nAppKey=inikey\r\nServerUrl=http://ini/\r\n");
  setenv("VOLTARYN_MAP_APP_KEY", "envkey", 1);
  setenv("VOLTARYN_MAP_SERVER_URL", "", 1);  // empty: the file's value stays
  unsetenv("VOLTARYN_MAP_SDK_HOST");
  const MapSettings settings = loadMapSettings(dir.path());
  unsetenv("VOLTARYN_MAP_APP_KEY");
  unsetenv("VOLTARYN_MAP_SERVER_URL");
  EXPECT_EQ("ini.host", settings.sdkHost);
  EXPECT_EQ("envkey", settings.appKey);
  EXPECT_EQ("http://ini/", settings.serverUrl);
}

TEST(MapSettings, SdkHostAndAppKeyChecks) {
  struct Case {
    const char* name;
    const char* host;
    bool valid;
  };
  const Case hosts[] = {
      {"host name", "dapi.kakao.com", true},
      {"host and port", "127.0.0.1:8000", true},
      {"single label", "localhost", true},
      {"label with a hyphen", "map-server.example", true},
      {"script break-out", "h\"></script><script>alert(1)</script>", false},
      {"path after the host", "evil.example/x", false},
      {"user part", "user@evil.example", false},
      {"query", "h.example?x", false},
      {"blank", "h .example", false},
      {"empty", "", false},
      {"empty label", "h..example", false},
      {"hyphen at a label's end", "h-.example", false},
      {"port 0", "h:0", false},
      {"port too big", "h:65536", false},
      {"port not a number", "h:80a", false},
      {"empty port", "h:", false},
      {"two ports", "h:80:81", false},
  };
  for (const Case& c : hosts) {
    SCOPED_TRACE(c.name);
    if (c.valid) {
      checkMapSdkHost(c.host, "SdkHost");
    } else {
      testing_util::expectError([&] { checkMapSdkHost(c.host, "SdkHost"); },
                                std::string("Map setting SdkHost: '") + c.host +
                                    "' is not a host name with an optional port");
    }
  }
  const Case keys[] = {
      {"hexadecimal", "0123456789abcdef0123456789abcdef", true},
      {"letters of both cases", "AbC123", true},
      {"no key", "", true},
      {"quote", "k\"onload=x", false},
      {"ampersand", "k&libraries=x", false},
      {"blank", "quoted key", false},
      {"non-ASCII letter", "키", false},
  };
  for (const Case& c : keys) {
    SCOPED_TRACE(c.name);
    if (c.valid) {
      checkMapAppKey(c.host, "AppKey");
    } else {
      testing_util::expectError([&] { checkMapAppKey(c.host, "AppKey"); },
                                "Map setting AppKey: the key may hold only letters and digits");
    }
  }
}

TEST(MapSettings, LoadNamesTheKeyOfABadValue) {
  testing_util::TempDir dir;
  testing_util::writeFile(dir.file("Voltaryn.ini"), "[Map]\r\nSdkHost=h/x\r\nAppKey=a b\r\n");
  unsetenv("VOLTARYN_MAP_SDK_HOST");
  unsetenv("VOLTARYN_MAP_APP_KEY");
  unsetenv("VOLTARYN_MAP_SERVER_URL");
  const std::string ini = dir.file("Voltaryn.ini");
  testing_util::expectError(
      [&] { loadMapSettings(dir.path()); },
      "Map setting SdkHost in \"" + ini + "\": 'h/x' is not a host name with an optional port");
  setenv("VOLTARYN_MAP_SDK_HOST", "good.example", 1);
  testing_util::expectError(
      [&] { loadMapSettings(dir.path()); },
      "Map setting AppKey in \"" + ini + "\": the key may hold only letters and digits");
  setenv("VOLTARYN_MAP_APP_KEY", "k?", 1);
  testing_util::expectError(
      [&] { loadMapSettings(dir.path()); },
      "Map setting VOLTARYN_MAP_APP_KEY: the key may hold only letters and digits");
  setenv("VOLTARYN_MAP_APP_KEY", "k1", 1);
  const MapSettings settings = loadMapSettings(dir.path());  // good values override bad ones
  unsetenv("VOLTARYN_MAP_SDK_HOST");
  unsetenv("VOLTARYN_MAP_APP_KEY");
  EXPECT_EQ("good.example", settings.sdkHost);
  EXPECT_EQ("k1", settings.appKey);
}

}  // namespace
}  // namespace core

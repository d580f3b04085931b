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

}  // namespace
}  // namespace core

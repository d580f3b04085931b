#include "core/charts/route_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/charts/web_inline.h"

namespace core {
namespace {

TEST(RoutePage, DrawsThePositionsOnTheMapOffline) {
  const std::vector<RoutePosition> positions = {
      {37.5, 127.25}, {0, 0}, {91, 127}, {37.5, 181}, {std::nan(""), 127}, {37.501, 127.251}};
  const std::string html = routePageHtml("157.0018 <주행 3>", positions);
  EXPECT_NE(std::string::npos,
            html.find("id=\"route\">{\"points\":[[37.5,127.25],[37.501,127.251]]}</script>"));
  EXPECT_NE(std::string::npos, html.find("<div id=\"caption\">157.0018 &lt;주행 3&gt;</div>"));
  EXPECT_NE(std::string::npos, html.find("VoltarynCharts.drawRoute("));
  EXPECT_FALSE(namesWebAddress(html));
  const std::string bare = routePageHtml("", {});
  EXPECT_NE(std::string::npos, bare.find("{\"points\":[]}"));
  EXPECT_EQ(std::string::npos, bare.find("id=\"caption\""));
}

// A charging session's fixes lie metres apart: the page marks their middle,
// which a stray fix does not move, at a zoom that shows the land around it.
TEST(RoutePage, MarksAPlaceAtTheMiddleOfItsPositions) {
  const std::vector<RoutePosition> positions = {
      {37.5, 127.25}, {37.50002, 127.25001}, {0, 0}, {37.49999, 127.24999}, {38.5, 128}};
  const std::string html = placePageHtml("충전 · 157.0018 <1>", positions);
  EXPECT_NE(std::string::npos, html.find("var place = {\"at\":[37.50002,127.25001],"
                                         "\"label\":\"충전 · 157.0018 \\u003c1\\u003e\"};"))
      << html.substr(html.find("var place"), 120);
  EXPECT_NE(std::string::npos, html.find("map.setView(place.at, 13);"));
  EXPECT_NE(std::string::npos, html.find("id=\"route\">{\"points\":[]}</script>"));
  EXPECT_EQ(std::string::npos, html.find("id=\"caption\""));
  EXPECT_FALSE(namesWebAddress(html));
  // Nothing on the map: the map alone.
  const std::string none = placePageHtml("충전", std::vector<RoutePosition>{{0, 0}});
  EXPECT_EQ(std::string::npos, none.find("var place"));
  EXPECT_NE(std::string::npos, none.find("VoltarynCharts.drawRoute("));
}

}  // namespace
}  // namespace core

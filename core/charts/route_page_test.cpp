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

}  // namespace
}  // namespace core

/*
 * Tests inlineScript and inlineStyle. A table of small scripts is checked against their exact
 * inlined text, and two inputs are checked for the errors that refuse them. It also checks that
 * the built-in chart and map libraries inline without any web address or closing script tag left.
 */
#include "core/charts/web_inline.h"

#include <gtest/gtest.h>

#include "core/charts/web_assets.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::expectError;

TEST(WebInline, Scripts) {
  // One table row: the trace label, the script given and the exact text inlineScript must return.
  struct Case {
    const char* name;
    const char* script;
    const char* inlined;
  };
  const Case cases[] = {
      {"licence comment keeps its text", "/*!\n * Lib v1\n * https://lib.example.org\n */\nf();",
       "/*!\n * Lib v1\n * \n */\nf();"},
      {"source map comment", "f();\n//# sourceMappingURL=lib.js.map\n", "f();\n\n"},
      {"link in a string", R"(a='<a href="https://lib.example.org" title="t">L</a>';)",
       R"(a='<a title="t">L</a>';)"},
      {"svg namespace", R"(document.createElementNS("http://www.w3.org/2000/svg",t))",
       "document.createElementNS(voltarynSvgNs,t)"},
      {"closing script tag", "s='</script>'", R"(s='<\/script>')"},
      {"relative address stays", "u='images/x.png'", "u='images/x.png'"},
  };
  for (const Case& c : cases) {
    // The row's name appears in any failure message, so a failing row can be found.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.inlined, inlineScript("lib.js", c.script));
  }
}

TEST(WebInline, RefusesAnAddressInCode) {
  expectError([] { inlineScript("lib.js", "fetch('HTTPS://tiles.example.org/a.png')"); },
              "Cannot inline lib.js: it names the address HTTPS://tiles.example.org/a.png");
  expectError([] { inlineStyle("a.css", "a{background:none}</style>"); },
              "Cannot inline a.css: it closes its style element");
}

TEST(WebInline, StyleDropsImageReferences) {
  EXPECT_EQ(".a{background-image:none}.b{behavior:none}",
            inlineStyle("a.css",
                        ".a{background-image:url(images/layers.png)}"
                        ".b{behavior:url(#default#VML)}"));
}

// The libraries as they are stored inline without an address left.
TEST(WebInline, BuiltInLibraries) {
  // Each built-in script paired with the name that inlineScript's errors would use.
  const std::pair<const char*, std::string_view> scripts[] = {{"chart.umd.min.js", web::chartJs},
                                                              {"leaflet.js", web::leafletJs},
                                                              {"charts.js", web::chartsJs}};
  for (const auto& [name, script] : scripts) {
    SCOPED_TRACE(name);
    // A size floor, so an empty or cut-off asset cannot pass the address checks with nothing in
    // it.
    EXPECT_GT(script.size(), 1000u);
    const std::string inlined = inlineScript(name, script);
    EXPECT_FALSE(namesWebAddress(inlined));
    EXPECT_EQ(std::string::npos, inlined.find("</script"));
  }
  // The raw map library does name an address, so the check above shows that inlining removed it.
  EXPECT_TRUE(namesWebAddress(web::leafletJs));
  EXPECT_FALSE(namesWebAddress(inlineStyle("leaflet.css", web::leafletCss)));
  EXPECT_FALSE(namesWebAddress(web::geography));
}

}  // namespace
}  // namespace core

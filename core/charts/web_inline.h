#ifndef VOLTARYN_CORE_CHARTS_WEB_INLINE_H_
#define VOLTARYN_CORE_CHARTS_WEB_INLINE_H_

#include <string>
#include <string_view>

namespace core {

// The name of the script variable that holds the SVG namespace in a page
// whose scripts went through inlineScript(); the page defines it first.
inline constexpr std::string_view kSvgNamespaceVariable = "voltarynSvgNs";

// A library's script made ready to sit inside a <script> element of a page
// that must open offline and name no web address: the source-map comment
// goes (a browser's tools would fetch the map), addresses in /*...*/
// comments go (the licence text stays), href="http..." attributes in
// strings go, the SVG namespace literal becomes kSvgNamespaceVariable,
// and "</script" is written "<\/script". Throws Error "Cannot inline
// <name>: it names the address <address>" when any other http(s) address is
// left, so that a new library version with one is noticed.
std::string inlineScript(std::string_view name, std::string_view script);

// A style sheet made ready for a <style> element: url(...) references
// (images the page would fetch) become none; "</style" cannot occur in CSS
// worth inlining, and is refused like an address.
std::string inlineStyle(std::string_view name, std::string_view css);

// Whether `text` holds "http://" or "https://" in any case.
bool namesWebAddress(std::string_view text);

}  // namespace core

#endif  // VOLTARYN_CORE_CHARTS_WEB_INLINE_H_

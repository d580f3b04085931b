/*
 * Prepares embedded scripts and stylesheets for pasting into a page that must name no http(s)
 * address. inlineScript removes addresses from block comments, source-map lines and href
 * attributes written in strings, swaps SVG namespace literals for a page variable and escapes
 * closing script tags. inlineStyle strips comment addresses and turns every url(...) into none.
 * Both end with refuseAddresses, which throws Error naming the first address still left.
 */
#include "core/charts/web_inline.h"

#include <algorithm>
#include <cctype>

#include "core/error.h"

namespace core {
namespace {

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";

// tolower maps each byte to one byte, so positions found in the lowered copy also index the
// original text.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Position of the first "http://" or "https://" at or after `from`, any case.
std::size_t findAddress(const std::string& lowered, std::size_t from) {
  // npos is the largest size_t, so the minimum is the earlier match, or npos when neither occurs.
  return std::min(lowered.find("http://", from), lowered.find("https://", from));
}

std::size_t addressEnd(std::string_view text, std::size_t start) {
  std::size_t end = start;
  while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) &&
         text[end] != '"' && text[end] != '\'' && text[end] != ')' && text[end] != '>') {
    ++end;
  }
  return end;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Drops every address inside /* ... */ comments.
std::string stripCommentAddresses(std::string_view script) {
  std::string out;
  out.reserve(script.size());
  std::size_t at = 0;
  while (at < script.size()) {
    std::size_t open = script.find("/*", at);
    if (open == std::string_view::npos) break;
    std::size_t close = script.find("*/", open + 2);
    // An unclosed comment ends the scan, and the line after the loop copies the rest unchanged.
    if (close == std::string_view::npos) break;
    out.append(script.substr(at, open - at));
    std::string comment(script.substr(open, close + 2 - open));
    std::string lowered = lower(comment);
    for (std::size_t a = findAddress(lowered, 0); a != std::string::npos;
         a = findAddress(lowered, a)) {
      const std::size_t end = addressEnd(comment, a);
      // Both copies are cut alike so their indices stay in step, and the search restarts at the
      // same position.
      comment.erase(a, end - a);
      lowered.erase(a, end - a);
    }
    out += comment;
    at = close + 2;
  }
  out.append(script.substr(std::min(at, script.size())));
  return out;
}

void dropSourceMap(std::string& script) {
  for (std::size_t at = script.find("//# sourceMappingURL="); at != std::string::npos;
       at = script.find("//# sourceMappingURL=", at)) {
    std::size_t end = script.find('\n', at);
    // Cuts up to the newline and keeps it; with no newline, cuts to the end of the script.
    script.erase(at, end == std::string::npos ? std::string::npos : end - at);
  }
}

// Drops ` href="http..."` attributes written inside strings of the script.
void dropAddressLinks(std::string& script) {
  // Runs two passes: one for attributes quoted plainly and one for attributes quoted with \"
  // inside a double-quoted string. The cut runs from the space through the closing quote.
  for (const char* quote : {"\"", "\\\""}) {
    const std::string lead = std::string(" href=") + quote;
    for (std::size_t at = script.find(lead); at != std::string::npos; at = script.find(lead, at)) {
      const std::size_t value = at + lead.size();
      if (lower(script.substr(value, 8)).starts_with("http")) {
        std::size_t end = script.find(quote, value);
        if (end == std::string::npos) break;
        script.erase(at, end + std::string_view(quote).size() - at);
      } else {
        at = value;
      }
    }
  }
}

void refuseAddresses(std::string_view name, const std::string& text) {
  const std::string lowered = lower(text);
  const std::size_t at = findAddress(lowered, 0);
  if (at != std::string::npos) {
    throw Error("Cannot inline " + std::string(name) + ": it names the address " +
                text.substr(at, addressEnd(text, at) - at));
  }
}

}  // namespace

bool namesWebAddress(std::string_view text) {
  return findAddress(lower(text), 0) != std::string::npos;
}

std::string inlineScript(std::string_view name, std::string_view script) {
  std::string out = stripCommentAddresses(script);
  dropSourceMap(out);
  dropAddressLinks(out);
  // The namespace is itself an http address, so it must be replaced before refuseAddresses runs.
  replaceAll(out, "\"" + std::string(kSvgNamespace) + "\"", kSvgNamespaceVariable);
  replaceAll(out, "'" + std::string(kSvgNamespace) + "'", kSvgNamespaceVariable);
  // Written as <\/script, the text no longer closes the inline script element early.
  replaceAll(out, "</script", "<\\/script");
  replaceAll(out, "</SCRIPT", "<\\/SCRIPT");
  refuseAddresses(name, out);
  return out;
}

std::string inlineStyle(std::string_view name, std::string_view css) {
  std::string out = stripCommentAddresses(css);
  for (std::size_t at = out.find("url("); at != std::string::npos; at = out.find("url(", at)) {
    const std::size_t end = out.find(')', at);
    if (end == std::string::npos) break;
    // Each url(...) up to its first ')' becomes none, so the style loads no resource.
    out.replace(at, end + 1 - at, "none");
  }
  refuseAddresses(name, out);
  if (lower(out).find("</style") != std::string::npos) {
    throw Error("Cannot inline " + std::string(name) + ": it closes its style element");
  }
  return out;
}

}  // namespace core

#ifndef VOLTARYN_CORE_TEXT_CODE_PAGE_H_
#define VOLTARYN_CORE_TEXT_CODE_PAGE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// The legacy code page: the 8-bit code page in which files without a
// byte-order mark are read and in which every file the system builds is
// written. Text inside the program is always UTF-8; conversion happens only
// here. It is "CP949" (Korean), the code page of the study's machines.
inline constexpr const char* kLegacyCodePage = "CP949";

// Decodes bytes of the legacy code page into UTF-8. A byte sequence that is
// not valid in the code page becomes U+FFFD. Pure ASCII is returned as is.
std::string decodeLegacy(std::string_view bytes);

// True when decodeLegacy(bytes) would return `bytes` unchanged: pure ASCII in
// a code page that agrees with ASCII. Lets callers skip the copy.
bool legacyDecodesAsIs(std::string_view bytes);

// Appends the decoded text to `out` (no allocation when `out` has room).
void decodeLegacyAppend(std::string_view bytes, std::string& out);

// Encodes UTF-8 text into the legacy code page. A character that the code
// page cannot hold is written as '?'.
std::string encodeLegacy(std::string_view utf8);

// True when every byte is below 0x80; such text needs no conversion.
bool isAscii(std::string_view text);

// UTF-16 helpers for the byte-order-marked encodings of line lists.
std::string decodeUtf16(std::string_view bytes, bool bigEndian);
std::string encodeUtf16(std::string_view utf8, bool bigEndian);

}  // namespace core

#endif  // VOLTARYN_CORE_TEXT_CODE_PAGE_H_

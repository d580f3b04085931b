#include "core/text/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "core/error.h"

namespace core {

namespace {

// The replacement for bytes that are not valid in the source encoding.
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// One conversion direction between two encodings; owns its iconv descriptor.
class Converter {
 public:
  Converter() = default;
  Converter(const std::string& to, const std::string& from)
      : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() { reset(); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  Converter& operator=(Converter&& other) noexcept {
    reset();
    cd_ = other.cd_;
    other.cd_ = kNone;
    return *this;
  }

  bool valid() const { return cd_ != kNone; }
  iconv_t get() const { return cd_; }

 private:
  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
  void reset() {
    if (valid()) iconv_close(cd_);
    cd_ = kNone;
  }
  iconv_t cd_ = kNone;
};

// Bytes of the UTF-8 character at the start of `text` (at least 1, and only
// as many continuation bytes as are there), so an unencodable character is
// replaced once, not once per byte, and a broken one takes no byte after it.
std::size_t utf8CharacterLength(const char* text, std::size_t size) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 1;
  if (lead >= 0xC2 && lead < 0xE0) length = 2;
  if (lead >= 0xE0 && lead < 0xF0) length = 3;
  if (lead >= 0xF0 && lead < 0xF5) length = 4;
  std::size_t taken = 1;
  while (taken < length && taken < size &&
         (static_cast<unsigned char>(text[taken]) & 0xC0) == 0x80) {
    ++taken;
  }
  return taken;
}

enum class Step { OneByte, TwoBytes, Utf8Character };

// Converts `in` with `cd`, appending to `out`. Input that cannot be converted
// is skipped by `step` and `replacement` is written in its place.
void convertAppend(iconv_t cd, std::string_view in, Step step, std::string_view replacement,
                   std::string& out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  std::size_t used = out.size();
  // Twice the input covers the usual cases (two CP949 bytes give three UTF-8
  // bytes); a larger result grows the buffer on E2BIG.
  out.resize(used + srcLeft * 2 + 16);
  while (srcLeft > 0) {
    char* dst = out.data() + used;
    std::size_t dstLeft = out.size() - used;
    const std::size_t result = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    used = out.size() - dstLeft;
    if (result != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() + srcLeft * 2 + 16);
      continue;
    }
    // EILSEQ (invalid or unencodable) or EINVAL (cut off at the end).
    std::size_t skip = 1;
    if (step == Step::TwoBytes) skip = 2;
    if (step == Step::Utf8Character) skip = utf8CharacterLength(src, srcLeft);
    if (errno == EINVAL || skip > srcLeft) skip = srcLeft;
    src += skip;
    srcLeft -= skip;
    if (out.size() - used < replacement.size()) out.resize(out.size() + replacement.size() + 16);
    out.replace(used, replacement.size(), replacement);
    used += replacement.size();
  }
  out.resize(used);
}

// The thread's descriptors for the legacy code page, opened on first use.
struct LegacyConverters {
  bool open = false;
  Converter decoder;  // legacy -> UTF-8
  Converter encoder;  // UTF-8 -> legacy
  bool asciiCompatible = true;
};

LegacyConverters& legacyConverters() {
  thread_local LegacyConverters converters;
  if (!converters.open) {
    const std::string name = kLegacyCodePage;
    converters.decoder = Converter("UTF-8", name);
    converters.encoder = Converter(name, "UTF-8");
    if (!converters.decoder.valid() || !converters.encoder.valid()) {
      throw Error("Unknown code page \"" + name + "\"");
    }
    std::string ascii(128, '\0');
    for (int i = 0; i < 128; ++i) ascii[i] = static_cast<char>(i);
    std::string decoded;
    convertAppend(converters.decoder.get(), ascii, Step::OneByte, kReplacementUtf8, decoded);
    converters.asciiCompatible = decoded == ascii;
    converters.open = true;
  }
  return converters;
}

Converter& utf16Converter(bool toUtf16, bool bigEndian) {
  thread_local Converter converters[4];
  Converter& c = converters[(toUtf16 ? 2 : 0) + (bigEndian ? 1 : 0)];
  if (!c.valid()) {
    const std::string utf16 = bigEndian ? "UTF-16BE" : "UTF-16LE";
    c = toUtf16 ? Converter(utf16, "UTF-8") : Converter("UTF-8", utf16);
  }
  return c;
}

}  // namespace

bool isAscii(std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size();
  // Eight bytes at a time: any byte with its high bit set is not ASCII.
  // Whole blocks of a file are checked, so 32 bytes are taken together
  // before each test.
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  while (n >= 32) {
    std::uint64_t words[4];
    std::memcpy(words, p, 32);
    if ((words[0] | words[1] | words[2] | words[3]) & kHighBits) return false;
    p += 32;
    n -= 32;
  }
  while (n >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if (word & kHighBits) return false;
    p += 8;
    n -= 8;
  }
  while (n > 0) {
    if (static_cast<unsigned char>(*p) & 0x80) return false;
    ++p;
    --n;
  }
  return true;
}

std::string decodeLegacy(std::string_view bytes) {
  std::string out;
  decodeLegacyAppend(bytes, out);
  return out;
}

bool legacyDecodesAsIs(std::string_view bytes) {
  return legacyConverters().asciiCompatible && isAscii(bytes);
}

void decodeLegacyAppend(std::string_view bytes, std::string& out) {
  LegacyConverters& converters = legacyConverters();
  if (converters.asciiCompatible && isAscii(bytes)) {
    out.append(bytes);
    return;
  }
  convertAppend(converters.decoder.get(), bytes, Step::OneByte, kReplacementUtf8, out);
}

std::string encodeLegacy(std::string_view utf8) {
  LegacyConverters& converters = legacyConverters();
  if (converters.asciiCompatible && isAscii(utf8)) return std::string(utf8);
  std::string out;
  convertAppend(converters.encoder.get(), utf8, Step::Utf8Character, "?", out);
  return out;
}

std::string decodeUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  convertAppend(utf16Converter(false, bigEndian).get(), bytes, Step::TwoBytes, kReplacementUtf8,
                out);
  return out;
}

std::string encodeUtf16(std::string_view utf8, bool bigEndian) {
  const std::string_view replacement =
      bigEndian ? std::string_view("\xFF\xFD", 2) : std::string_view("\xFD\xFF", 2);
  std::string out;
  convertAppend(utf16Converter(true, bigEndian).get(), utf8, Step::Utf8Character, replacement, out);
  return out;
}

}  // namespace core

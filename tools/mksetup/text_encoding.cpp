/*
 * Decides how a setup script's bytes are read, and converts UTF-8 texts to the setup's ANSI code
 * page. DetectScriptEncoding rejects UTF-16 and NUL bytes, then picks UTF-8 or the code page with
 * FindInvalidUtf8, which walks the text using the strict decoder Utf8Sequence. AnsiConverter owns
 * one iconv descriptor from construction to destruction. Convert reuses that descriptor on each
 * call, and on failure has Unconvertible describe the byte where iconv stopped.
 */
#include "mksetup/text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "mksetup/build_error.h"

namespace {

const AnsiCodePage CodePages[] = {
    {874, "CP874"},   {932, "CP932"},   {936, "CP936"},   {949, "CP949"},   {950, "CP950"},
    {1250, "CP1250"}, {1251, "CP1251"}, {1252, "CP1252"}, {1253, "CP1253"}, {1254, "CP1254"},
    {1255, "CP1255"}, {1256, "CP1256"}, {1257, "CP1257"}, {1258, "CP1258"},
};

const char* const Utf16Message = "the script is UTF-16; save it as UTF-8 or in the ANSI code page";

int LineAt(const std::string& text, std::size_t at) {
  return 1 + int(std::count(text.begin(), text.begin() + std::min(at, text.size()), '\n'));
}

// The length of the well-formed UTF-8 sequence at text[at] and its code
// point; 0 when there is none.
std::size_t Utf8Sequence(const std::string& text, std::size_t at, uint32_t* codePoint) {
  auto byte = [&](std::size_t i) { return uint8_t(text[i]); };
  uint8_t first = byte(at);
  if (first < 0x80) {
    *codePoint = first;
    return 1;
  }
  std::size_t length;
  uint32_t value, minimum;
  // Lead bytes 0xC0 and 0xC1 can only start overlong two-byte forms, and 0xF5 to 0xFF only values
  // past U+10FFFF, so they fall to the final else; the minimum below catches overlong three- and
  // four-byte forms.
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2, value = first & 0x1F, minimum = 0x80;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3, value = first & 0x0F, minimum = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4, value = first & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    value = value << 6 | (byte(at + i) & 0x3F);
  }
  // Example: E0 80 80 decodes to 0, below the three-byte minimum 0x800, so it is refused as
  // overlong; ED A0 80 decodes to 0xD800, a surrogate.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *codePoint = value;
  return length;
}

// Why the character at text[at] cannot be converted.
std::string Unconvertible(const std::string& text, std::size_t at, uint32_t codePage) {
  uint32_t codePoint = 0;
  std::size_t length = Utf8Sequence(text, at, &codePoint);
  char number[16];
  if (length == 0) {
    std::snprintf(number, sizeof number, "0x%02X", unsigned(uint8_t(text[at])));
    return std::string("the byte ") + number + " is not UTF-8";
  }
  std::snprintf(number, sizeof number, "U+%04X", unsigned(codePoint));
  // C0 and C1 control characters are named by their number only, not quoted raw into the message.
  std::string character = codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0)
                              ? std::string("the control character ") + number
                              : "the character '" + text.substr(at, length) + "' (" + number + ")";
  return character + " is not in code page " + std::to_string(codePage);
}

}  // namespace

const AnsiCodePage* FindAnsiCodePage(uint64_t number) {
  for (const AnsiCodePage& page : CodePages)
    if (page.number == number) return &page;
  return nullptr;
}

std::string AnsiCodePageNumbers() { return "874, 932, 936, 949, 950, 1250 to 1258"; }

bool IsLeadByte(uint32_t codePage, uint8_t byte) {
  switch (codePage) {
    case 932: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936: case 949: case 950: return byte >= 0x81 && byte <= 0xFE;
    default: return false;
  }
}

std::size_t NextCharacter(const std::string& text, std::size_t at, uint32_t codePage) {
  // A lead byte that is the text's last byte has no trail byte, so the step is one byte.
  if (IsLeadByte(codePage, uint8_t(text[at])) && at + 1 < text.size()) return at + 2;
  return at + 1;
}

std::size_t FindInvalidUtf8(const std::string& text) {
  uint32_t codePoint;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = Utf8Sequence(text, at, &codePoint);
    if (length == 0) return at;
    at += length;
  }
  return std::string::npos;
}

ScriptEncoding DetectScriptEncoding(const std::string& text, const std::string& fileName) {
  if (text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0)
    throw BuildError(Located(fileName, 1, Utf16Message));
  std::size_t nuls = std::size_t(std::count(text.begin(), text.end(), '\0'));
  // Mostly-ASCII UTF-16 has a NUL in about every other byte, so NULs in a quarter or more of the
  // bytes mean UTF-16. Example: 40 NULs in 100 bytes is reported as UTF-16, while a single NUL is
  // reported at its own line.
  if (nuls > 0 && nuls * 4 >= text.size()) throw BuildError(Located(fileName, 1, Utf16Message));
  if (nuls > 0)
    throw BuildError(Located(fileName, LineAt(text, text.find('\0')),
                             "a NUL byte; the script must be text (UTF-8 or the ANSI code page)"));
  bool byteOrderMark = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
  std::size_t invalid = FindInvalidUtf8(text);
  if (invalid == std::string::npos) return ScriptEncoding::Utf8;
  // Without a mark, invalid UTF-8 means the script is in the code page; with a mark the script
  // claims to be UTF-8, so the first invalid byte is an error at its line.
  if (byteOrderMark)
    throw BuildError(Located(fileName, LineAt(text, invalid),
                             "the script starts with a UTF-8 byte-order mark, but this line is not "
                             "valid UTF-8"));
  return ScriptEncoding::Ansi;
}

AnsiConverter::AnsiConverter(const AnsiCodePage& codePage) : codePage_(codePage) {
  iconv_t descriptor = iconv_open(codePage.iconvName, "UTF-8");
  if (descriptor == iconv_t(-1))
    throw BuildError(std::string("cannot convert texts to code page ") +
                     std::to_string(codePage.number) + ": iconv does not know " +
                     codePage.iconvName);
  descriptor_ = descriptor;
}

AnsiConverter::~AnsiConverter() { iconv_close(iconv_t(descriptor_)); }

bool AnsiConverter::Convert(const std::string& utf8, std::string* out, std::string* error) const {
  out->clear();
  iconv_t descriptor = iconv_t(descriptor_);
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char buffer[1024];
  while (inLeft > 0) {
    char* outAt = buffer;
    std::size_t outLeft = sizeof buffer;
    std::size_t result = iconv(descriptor, &in, &inLeft, &outAt, &outLeft);
    out->append(buffer, outAt);
    // E2BIG only means the 1024-byte buffer is full: its output is already appended, so the loop
    // goes on. Any other error leaves in at the first unconverted byte, which Unconvertible
    // describes.
    if (result == std::size_t(-1) && errno != E2BIG) {
      *error = Unconvertible(utf8, std::size_t(in - utf8.data()), codePage_.number);
      return false;
    }
  }
  return true;
}

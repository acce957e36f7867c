// The script's text encoding and the setup's ANSI code page.
//
// The setup data holds texts in one ANSI code page, the one of the systems
// the setup is made for. A script saved as UTF-8 has its texts converted to
// that code page (glibc's iconv); a script that is not valid UTF-8 is taken
// to be in the code page already. Either way the texts are then scanned as
// code-page bytes: in the double-byte code pages (932, 936, 949, 950) the
// second byte of a character may be 0x5C, which is no backslash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// An ANSI code page and glibc's iconv name for it.
struct AnsiCodePage {
  uint32_t number;
  const char* iconvName;
};

constexpr uint32_t DefaultCodePage = 1252;

// The code page of that number; null when the tool does not know it.
const AnsiCodePage* FindAnsiCodePage(uint64_t number);

// The known numbers, for messages: "874, 932, 936, 949, 950, 1250 to 1258".
std::string AnsiCodePageNumbers();

// True when the byte starts a two-byte character in the code page.
bool IsLeadByte(uint32_t codePage, uint8_t byte);

// The offset of the character after the one at at: two bytes on for a
// lead byte with a byte after it, else one.
std::size_t NextCharacter(const std::string& text, std::size_t at, uint32_t codePage);

// The offset of the first byte that does not belong to a well-formed UTF-8
// sequence (overlong forms, surrogates and values past U+10FFFF are not);
// npos when the whole text is UTF-8.
std::size_t FindInvalidUtf8(const std::string& text);

enum class ScriptEncoding { Utf8, Ansi };

// How the script's bytes are read: UTF-8 when they are valid UTF-8 (a
// UTF-8 byte-order mark may stand first), else the ANSI code page. Throws
// BuildError naming fileName and the line for a UTF-16 script (a UTF-16
// byte-order mark, or NUL bytes making up a quarter of the text), for any
// other NUL byte, and for a UTF-8 byte-order mark before text that is not
// UTF-8.
ScriptEncoding DetectScriptEncoding(const std::string& text, const std::string& fileName);

// Converts UTF-8 text to an ANSI code page with glibc's iconv, refusing
// characters the code page does not hold.
class AnsiConverter {
 public:
  // Throws BuildError when iconv cannot convert to the code page.
  explicit AnsiConverter(const AnsiCodePage& codePage);
  ~AnsiConverter();
  AnsiConverter(const AnsiConverter&) = delete;
  AnsiConverter& operator=(const AnsiConverter&) = delete;

  // The text in the code page; false with *error naming the first
  // character that cannot be converted ("the character '€' (U+20AC) is not
  // in code page 932"). Text that is not UTF-8 is refused the same way.
  bool Convert(const std::string& utf8, std::string* out, std::string* error) const;

 private:
  const AnsiCodePage& codePage_;
  void* descriptor_;  // iconv_t
};

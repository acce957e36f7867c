// The value syntaxes of the setup script. Each parser returns false (or an
// empty optional) on text it does not accept; the caller reports the line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Decimal, or hexadecimal after "0x"; no sign, at most max.
std::optional<uint64_t> ParseUnsigned(const std::string& text, uint64_t max);

// As ParseUnsigned with an optional leading '-', within min to max.
std::optional<int64_t> ParseSigned(const std::string& text, int64_t min, int64_t max);

// yes/no, true/false, on/off, 1/0 (any case).
std::optional<bool> ParseFlag(const std::string& text);

// The value of the name (any case) in the table.
std::optional<int> ParseChoice(const std::string& text,
                               const std::vector<std::pair<const char*, int>>& table);

// The names of a table, "a, b or c", for messages.
std::string ChoiceNames(const std::vector<std::pair<const char*, int>>& table);

// A text with the escapes \n (a line break, CR LF), \r, \t and \\. Any other
// backslash sequence is refused: *error then says which. The text is in
// the ANSI code page codePage: the second byte of a double-byte character
// is never taken for a backslash.
bool ParseEscapedText(const std::string& text, std::string* out, std::string* error,
                      uint32_t codePage = 0);

// A COLORREF (0x00BBGGRR): "R,G,B" with each part 0 to 255, or a number
// up to 0xFFFFFF (a higher byte would make it a palette colour).
std::optional<uint32_t> ParseColor(const std::string& text);

// A file version "a.b.c.d" (one to four parts, each 0 to 65535, missing
// parts 0) as dwFileVersionMS and dwFileVersionLS.
std::optional<std::pair<uint32_t, uint32_t>> ParseVersion(const std::string& text);

// A FILETIME (100-ns intervals since 1601-01-01 UTC): a number, or a UTC
// date "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" (also with 'T' between).
std::optional<uint64_t> ParseFileTime(const std::string& text);

// FILETIME of a time given in seconds since 1970-01-01 UTC.
uint64_t FileTimeFromUnixSeconds(int64_t seconds);

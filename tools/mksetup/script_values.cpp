#include "mksetup/script_values.h"

#include <cstddef>

#include "mksetup/script_parser.h"
#include "mksetup/text_encoding.h"

namespace {

// Seconds between 1601-01-01 (FILETIME 0) and 1970-01-01.
constexpr int64_t UnixEpochAsFileTimeSeconds = 11644473600;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yearOfEra = year - era * 400;
  int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

bool IsLeapYear(int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Reads exactly count decimal digits at text[at].
bool Digits(const std::string& text, std::size_t at, int count, int64_t* value) {
  if (at + count > text.size()) return false;
  *value = 0;
  for (int i = 0; i < count; ++i) {
    if (!IsDigit(text[at + i])) return false;
    *value = *value * 10 + (text[at + i] - '0');
  }
  return true;
}

}  // namespace

std::optional<uint64_t> ParseUnsigned(const std::string& text, uint64_t max) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    for (std::size_t i = 2; i < text.size(); ++i) {
      int digit = HexDigit(text[i]);
      if (digit < 0 || uint64_t(digit) > max || value > (max - digit) / 16) return std::nullopt;
      value = value * 16 + digit;
    }
    return value;
  }
  for (char c : text) {
    if (!IsDigit(c) || uint64_t(c - '0') > max || value > (max - (c - '0')) / 10)
      return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<int64_t> ParseSigned(const std::string& text, int64_t min, int64_t max) {
  bool negative = !text.empty() && text[0] == '-';
  constexpr uint64_t Limit = uint64_t(INT64_MAX) + 1;  // magnitude of INT64_MIN
  std::optional<uint64_t> magnitude = ParseUnsigned(negative ? text.substr(1) : text, Limit);
  if (!magnitude) return std::nullopt;
  int64_t value;
  if (negative)
    value = *magnitude == Limit ? INT64_MIN : -int64_t(*magnitude);
  else if (*magnitude == Limit)
    return std::nullopt;
  else
    value = int64_t(*magnitude);
  if (value < min || value > max) return std::nullopt;
  return value;
}

std::optional<bool> ParseFlag(const std::string& text) {
  std::string lower = LowerCase(text);
  if (lower == "yes" || lower == "true" || lower == "on" || lower == "1") return true;
  if (lower == "no" || lower == "false" || lower == "off" || lower == "0") return false;
  return std::nullopt;
}

std::optional<int> ParseChoice(const std::string& text,
                               const std::vector<std::pair<const char*, int>>& table) {
  std::string lower = LowerCase(text);
  for (const auto& [name, value] : table)
    if (lower == LowerCase(name)) return value;
  return std::nullopt;
}

std::string ChoiceNames(const std::vector<std::pair<const char*, int>>& table) {
  std::string names;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i > 0) names += i + 1 == table.size() ? " or " : ", ";
    names += table[i].first;
  }
  return names;
}

bool ParseEscapedText(const std::string& text, std::string* out, std::string* error,
                      uint32_t codePage) {
  out->clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      std::size_t next = NextCharacter(text, i, codePage);
      out->append(text, i, next - i);
      i = next - 1;
      continue;
    }
    if (i + 1 == text.size()) {
      *error = "a lone '\\' at the end of the text (write \\\\ for a backslash)";
      return false;
    }
    char next = text[++i];
    switch (next) {
      case 'n': *out += "\r\n"; break;
      case 'r': out->push_back('\r'); break;
      case 't': out->push_back('\t'); break;
      case '\\': out->push_back('\\'); break;
      default:
        *error = std::string("unknown escape '\\") + next +
                 "' (known: \\n, \\r, \\t, \\\\)";
        return false;
    }
  }
  return true;
}

std::optional<uint32_t> ParseColor(const std::string& text) {
  std::size_t first = text.find(',');
  if (first == std::string::npos) {
    std::optional<uint64_t> value = ParseUnsigned(text, 0xFFFFFF);
    if (!value) return std::nullopt;
    return uint32_t(*value);
  }
  std::size_t second = text.find(',', first + 1);
  if (second == std::string::npos) return std::nullopt;
  auto part = [&](std::size_t begin, std::size_t end) {
    std::string piece = text.substr(begin, end - begin);
    while (!piece.empty() && piece.front() == ' ') piece.erase(piece.begin());
    while (!piece.empty() && piece.back() == ' ') piece.pop_back();
    return ParseUnsigned(piece, 255);
  };
  auto red = part(0, first), green = part(first + 1, second),
       blue = part(second + 1, text.size());
  if (!red || !green || !blue) return std::nullopt;
  return uint32_t(*red | *green << 8 | *blue << 16);
}

std::optional<std::pair<uint32_t, uint32_t>> ParseVersion(const std::string& text) {
  uint32_t parts[4] = {0, 0, 0, 0};
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    std::size_t dot = text.find('.', start);
    std::string piece = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    std::optional<uint64_t> value = ParseUnsigned(piece, 0xFFFF);
    if (!value) return std::nullopt;
    parts[i] = uint32_t(*value);
    if (dot == std::string::npos) {
      return std::make_pair(parts[0] << 16 | parts[1], parts[2] << 16 | parts[3]);
    }
    start = dot + 1;
  }
  return std::nullopt;  // a fifth part
}

uint64_t FileTimeFromUnixSeconds(int64_t seconds) {
  return uint64_t(seconds + UnixEpochAsFileTimeSeconds) * 10000000u;
}

std::optional<uint64_t> ParseFileTime(const std::string& text) {
  if (text.size() < 10 || text[4] != '-') return ParseUnsigned(text, UINT64_MAX);
  int64_t year, month, day, hour = 0, minute = 0, second = 0;
  if (!Digits(text, 0, 4, &year) || !Digits(text, 5, 2, &month) || text[7] != '-' ||
      !Digits(text, 8, 2, &day))
    return std::nullopt;
  if (text.size() != 10) {
    if (text.size() != 19 || (text[10] != ' ' && text[10] != 'T') || text[13] != ':' ||
        text[16] != ':' || !Digits(text, 11, 2, &hour) || !Digits(text, 14, 2, &minute) ||
        !Digits(text, 17, 2, &second))
      return std::nullopt;
  }
  static const int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1601 || month < 1 || month > 12 || day < 1 ||
      day > monthDays[month - 1] + (month == 2 && IsLeapYear(year)) || hour > 23 ||
      minute > 59 || second > 59)
    return std::nullopt;
  int64_t seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  return FileTimeFromUnixSeconds(seconds);
}

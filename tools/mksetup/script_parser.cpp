#include "mksetup/script_parser.h"

#include <cstddef>

#include "mksetup/build_error.h"

namespace {

std::string Trim(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(begin, end - begin);
}

std::string Unquote(const std::string& value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    return value.substr(1, value.size() - 2);
  return value;
}

// The lines of the text without their line ends: LF, CR LF, or CR alone
// (old Macintosh editors), also mixed; a UTF-8 byte-order mark at the
// start is dropped. No byte of a double-byte character is a CR or an LF.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    if (end == text.size()) break;
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

}  // namespace

std::string LowerCase(const std::string& text) {
  std::string lower = text;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return lower;
}

ScriptDocument ParseScriptText(const std::string& text,
                               const std::string& fileName) {
  ScriptDocument document;
  document.fileName = fileName;
  std::vector<std::string> lines = SplitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int lineNumber = int(i) + 1;
    std::string line = Trim(lines[i]);
    if (line.empty() || line[0] == ';') continue;

    if (line[0] == '[') {
      // The header's last character closes it: a ']' inside may be the
      // second byte of a double-byte character in the name.
      std::size_t close = line.size() - 1;
      if (line.back() != ']')
        throw BuildError(Located(fileName, lineNumber,
                                 line.find(']') == std::string::npos
                                     ? "section header without ']'"
                                     : "text after the section header"));
      ScriptSection section;
      section.name = Trim(line.substr(1, close - 1));
      section.line = lineNumber;
      if (section.name.empty())
        throw BuildError(Located(fileName, lineNumber, "empty section name"));
      document.sections.push_back(section);
      continue;
    }

    std::size_t equals = line.find('=');
    if (equals == std::string::npos)
      throw BuildError(Located(fileName, lineNumber,
                               "expected [Section], key=value or a ';' comment"));
    ScriptEntry entry;
    entry.key = Trim(line.substr(0, equals));
    entry.value = Unquote(Trim(line.substr(equals + 1)));
    entry.line = lineNumber;
    if (entry.key.empty())
      throw BuildError(Located(fileName, lineNumber, "key missing before '='"));
    if (document.sections.empty())
      throw BuildError(Located(fileName, lineNumber,
                               "'" + entry.key + "' before the first [Section]"));
    ScriptSection& section = document.sections.back();
    entry.section = section.name;
    for (const ScriptEntry& earlier : section.entries)
      if (LowerCase(earlier.key) == LowerCase(entry.key))
        throw BuildError(Located(fileName, lineNumber,
                                 "'" + entry.key + "' given twice in [" + section.name +
                                     "] (first on line " + std::to_string(earlier.line) + ")"));
    section.entries.push_back(entry);
  }
  return document;
}

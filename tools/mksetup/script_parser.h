// The setup script's INI syntax, before any meaning is given to it:
//
//   ; a comment (a line whose first non-blank character is ';')
//   [Section]
//   key = value
//
// Blank lines are skipped. Keys and values are trimmed of blanks and tabs; a
// value enclosed in double quotes loses the quotes and keeps the blanks
// inside. There are no comments after a value (texts may hold ';'). Section
// and key names compare without regard to case. Every section and entry
// keeps its line number for the messages.
#pragma once

#include <string>
#include <vector>

struct ScriptEntry {
  std::string key;
  std::string value;
  int line = 0;
  std::string section;  // the name of its section, for messages
};

struct ScriptSection {
  std::string name;  // as written, without the brackets
  int line = 0;
  std::vector<ScriptEntry> entries;
};

struct ScriptDocument {
  std::string fileName;  // for messages
  std::vector<ScriptSection> sections;
};

// Splits the text into sections and entries. Throws BuildError on a line
// that is neither a comment, a section header nor key=value, on an entry
// before the first section, and on a key given twice in one section.
ScriptDocument ParseScriptText(const std::string& text,
                               const std::string& fileName);

// Lower-case copy (ASCII), for comparing names.
std::string LowerCase(const std::string& text);

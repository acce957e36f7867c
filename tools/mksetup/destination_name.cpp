#include "mksetup/destination_name.h"

#include <cstdio>
#include <cstring>

#include "base/name_rules.h"
#include "mksetup/script_parser.h"
#include "mksetup/text_encoding.h"
#include "package/file_list.h"

namespace {

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// What is wrong with name by the check's problem, for a name joined to
// folder ("the installation directory") by the rules. bareName says what a
// name without a folder part is for.
std::string ProblemText(const std::string& name, unsigned rules, const std::string& folder,
                        const std::string& bareName, uint32_t codePage) {
  NameCheck check = CheckName(name.c_str(), rules, codePage);
  std::string part = name.substr(check.at, check.length);
  switch (check.problem) {
    case NameGood:
      return "";
    case NameNetworkName:
      return "must be relative to " + folder + ", not a network name (\\\\server)";
    case NameLeadingSeparator:
      return "must be relative to " + folder + " (no leading '\\' or '/')";
    case NameDriveLetter:
      return "must be relative to " + folder + " (no drive letter)";
    case NameEmptyPart:
      return "has an empty name between two separators or at its end";
    case NameDotsAndBlanks:
      // A bare name's first part, before a separator ("./a.ttf"), is met
      // before the separator.
      if ((rules & NameBareName) && check.length != name.size()) return bareName;
      if (rules & NameBareName)
        return "is only dots and blanks, which Windows reads as the folder itself or the one "
               "above it: give a name with other characters";
      // Windows drops trailing dots and blanks from a name, so ".. " is "..".
      if (part.find("..") != std::string::npos)
        return "leaves " + folder + " (a " + Quoted(part) + " part)";
      return "has a name of only blanks and dots (" + Quoted(part) + ")";
    case NameHasSeparator:
      return bareName;
    case NameRefusedCharacter: {
      std::string character = Quoted(part);
      if (uint8_t(part[0]) < 0x20) {
        char code[8];
        std::snprintf(code, sizeof code, "0x%02X", unsigned(uint8_t(part[0])));
        character = std::string("the control character ") + code;
      }
      return "holds " + character +
             ", which Windows refuses in a name (< > : \" | ? * and control characters): "
             "leave it out";
    }
    case NameReservedDevice:
      if (uint8_t(part[3]) > 0x7F) {
        // COM or LPT with a superscript digit of the code page, shown in UTF-8.
        const char* digit = part[3] == '\xB9' ? "\u00B9" : part[3] == '\xB2' ? "\u00B2" : "\u00B3";
        std::string shown = part.substr(0, 3) + digit + part.substr(4);
        return "has the name " + Quoted(shown) +
               ", which Windows keeps for a device: it reads the superscript digits \u00B9, "
               "\u00B2 and \u00B3 as the 1, 2 and 3 of COM1 to COM3 and LPT1 to LPT3: choose "
               "another name";
      }
      return "has the name " + Quoted(part) +
             ", which Windows keeps for a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to "
             "LPT9, also with an extension): choose another name";
    case NameTrailingDotOrBlank:
      return "has a name that ends in a dot or a blank (" + Quoted(part) +
             "), which Windows drops: remove it";
  }
  return "";
}

// Every '/' turned into '\': the program splits folders only at '\'.
// '/' is never the second byte of a double-byte character.
void UseBackslashes(std::string* name, uint32_t codePage) {
  for (std::size_t at = 0; at < name->size(); at = NextCharacter(*name, at, codePage))
    if ((*name)[at] == '/') (*name)[at] = '\\';
}

const char* const ShortcutMacros[] = {"#start menu#", "#startup#"};

// The program takes an element as a folder macro only when it is the whole
// macro; any other '#...#' at its start would be a folder of that name.
bool IsUnknownMacro(const std::string& folder) {
  if (folder.empty() || folder[0] != '#' || folder.find('#', 1) == std::string::npos) return false;
  std::string lower = LowerCase(folder);
  return lower != ShortcutMacros[0] && lower != ShortcutMacros[1];
}

// Whether the element is a known macro with more text after it.
bool HasTextAfterMacro(const std::string& folder) {
  std::string lower = LowerCase(folder);
  for (const char* macro : ShortcutMacros)
    if (lower.size() > std::strlen(macro) && lower.compare(0, std::strlen(macro), macro) == 0)
      return true;
  return false;
}

}  // namespace

std::string NormaliseDestination(std::string* name, uint8_t kind, uint32_t codePage) {
  unsigned rules = DestinationNameRules(kind) | NameNoTrailingDotOrBlank;
  std::string problem = ProblemText(
      *name, rules, "the installation directory",
      "must be a bare file name in the fonts folder, without '\\' or '/'", codePage);
  if (!problem.empty()) return problem;
  UseBackslashes(name, codePage);
  return "";
}

std::string ShortcutFoldersProblem(const std::string& folders, uint32_t codePage) {
  // ';' is never the second byte of a double-byte character.
  for (std::size_t start = 0; start < folders.size();) {
    std::size_t end = folders.find(';', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    if (HasTextAfterMacro(folder))
      return "has the folder " + Quoted(folder) +
             ", which is a folder macro with more after it: the setup would make a folder of "
             "that name under Programs; #Start Menu# and #Startup# must each stand alone "
             "between the ';', with nothing after them";
    if (IsUnknownMacro(folder))
      return "has the folder " + Quoted(folder) +
             ", which is not a folder macro that the setup knows: it would make a folder of "
             "that name under Programs; use #Start Menu# or #Startup#, each alone between the "
             "';'";
    if (!folder.empty()) {
      std::string problem = ProblemText(folder, NameRelativePath | NameNoTrailingDotOrBlank,
                                        "the Programs folder", "", codePage);
      if (!problem.empty()) return "has the folder " + Quoted(folder) + ", which " + problem;
    }
    start = end + 1;
  }
  return "";
}

std::string NormaliseShortcutFolders(std::string* folders, uint32_t codePage) {
  std::string problem = ShortcutFoldersProblem(*folders, codePage);
  if (problem.empty()) UseBackslashes(folders, codePage);
  return problem;
}

std::string ShortcutNameProblem(const std::string& name, uint32_t codePage) {
  return ProblemText(name, NameBareName, "",
                     "is the name of a shortcut file, without a folder part: leave out '\\' and '/'",
                     codePage);
}

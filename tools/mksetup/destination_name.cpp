#include "mksetup/destination_name.h"

#include <vector>

#include "mksetup/text_encoding.h"
#include "package/file_list.h"

namespace {

// The offsets of the characters '\' and '/' in the name; the second byte of
// a double-byte character is none.
std::vector<std::size_t> Separators(const std::string& name, uint32_t codePage) {
  std::vector<std::size_t> found;
  for (std::size_t at = 0; at < name.size(); at = NextCharacter(name, at, codePage))
    if (name[at] == '\\' || name[at] == '/') found.push_back(at);
  return found;
}

// What is wrong with one part of a path under the installation directory.
std::string PartProblem(const std::string& part) {
  if (part.empty()) return "has an empty name between two separators or at its end";
  if (part == "." || part.find_first_not_of(". ") != std::string::npos) return "";
  // Windows drops trailing dots and blanks from a name, so ".. " is "..".
  if (part.find("..") != std::string::npos)
    return "leaves the installation directory (a '" + part + "' part)";
  return "has a name of only blanks and dots ('" + part + "')";
}

}  // namespace

std::string NormaliseDestination(std::string* name, uint8_t kind, uint32_t codePage) {
  std::vector<std::size_t> separators = Separators(*name, codePage);
  if (kind == DestFontsDir && !separators.empty())
    return "is in the fonts folder itself: a file name without a folder part ('\\' or '/')";
  if (kind != DestInstallDir) return "";

  for (std::size_t at : separators) (*name)[at] = '\\';
  const std::string& n = *name;
  if (n.compare(0, 2, "\\\\") == 0)
    return "must be relative to the installation directory, not a network name (\\\\server)";
  if (!separators.empty() && separators[0] == 0)
    return "must be relative to the installation directory (no leading '\\' or '/')";
  if (n.size() >= 2 && n[1] == ':' && ((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= 'a' && n[0] <= 'z')))
    return "must be relative to the installation directory (no drive letter)";
  std::size_t start = 0;
  separators.push_back(n.size());
  for (std::size_t end : separators) {
    std::string problem = PartProblem(n.substr(start, end - start));
    if (!problem.empty()) return problem;
    start = end + 1;
  }
  return "";
}

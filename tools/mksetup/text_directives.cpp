/*
 * Checks the printf-style directives in texts that the setup program fills in with a value.
 * FilledTexts lists which string of which group takes which conversion. DirectiveProblem explains
 * what in such a text would be shown wrongly, and HoldsDirective tells only whether a conversion
 * letter follows a percent sign directly.
 */
#include "mksetup/text_directives.h"

#include <cstdint>
#include <cstring>

namespace {

// A percent sign and what printf would take as its directive: flags, width,
// precision and length letters, then the conversion character.
std::string DirectiveAt(const std::string& text, std::size_t at) {
  std::size_t end = at + 1;
  // The '\0' test is needed because strchr matches the set's terminator for a NUL byte. For
  // example, at the '%' of "%-5ld" the loop passes '-', '5' and 'l', and the 'd' becomes the
  // conversion.
  while (end < text.size() && std::strchr("-+ #0123456789.hlI", text[end]) != nullptr &&
         text[end] != '\0')
    ++end;
  if (end < text.size()) ++end;
  return text.substr(at, end - at);
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

const std::vector<FilledText>& FilledTexts() {
  // Each entry gives the group, the string index, the conversion letter, whether the text is
  // filled only when it holds that directive, and the value named in messages.
  static const std::vector<FilledText> texts = {
      {2, 7, 'd', false, "the required and the free space in MB"},
      {3, 2, 's', false, "the installation directory"},
      {5, 4, 's', false, "the error message"},
      {6, 9, 's', true, "the path of the file that cannot be made writable"},
      {6, 16, 's', true, "the path of the file that cannot be opened"},
      {6, 17, 's', true, "the path of the file that cannot be created"},
      {6, 21, 's', true, "the path of the damaged file"},
      {6, 22, 's', true, "the path of the file not replaced"},
      {6, 28, 'd', false, "the number of the disk"},
      {6, 29, 's', false, "the path of the newer file"},
      {6, 30, 's', false, "the path of the file in another language"},
  };
  return texts;
}

// Returns an empty string when the text passes, else the sentence that explains the problem.
std::string DirectiveProblem(const FilledText& filled, const std::string& text) {
  const std::string directive = std::string("%") + filled.directive;
  const std::string fills = "the program fills in " + std::string(filled.value) + " at " +
                            Quoted(directive) + " only";
  // Without the directive the text is shown unchanged, so "%%" in (6,9) stays two signs; a '%' as
  // the last character is not reported in this branch.
  if (filled.filledOnlyWithIt && text.find(directive) == std::string::npos) {
    // Shown unchanged: only what looks like a directive would show wrongly.
    for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1)) {
      if (at + 1 >= text.size()) break;
      if (text[at + 1] == '%')
        return Quoted("%%") + " is shown as it stands, as the text has no " + Quoted(directive) +
               "; write a single \"%\"";
      if (IsAsciiLetter(text[at + 1]))
        return Quoted(text.substr(at, 2)) + " is shown as it stands: " + fills;
    }
    return "";
  }
  bool found = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '%') continue;
    if (at + 1 < text.size() && text[at + 1] == '%') {
      ++at;
      continue;
    }
    std::string piece = DirectiveAt(text, at);
    // For example, with (6,28) and 'd', "Disk %d of %d" passes the first "%d" and stops at the
    // second.
    if (piece == directive) {
      if (found)
        return Quoted(directive) + " is given twice: the program fills in only the first, "
               "and the second is shown as it stands; leave one";
      found = true;
      at += 1;
      continue;
    }
    std::string what = Quoted(piece);
    // "100%" yields the piece "%"; a piece ending in a byte of 0x80 or more is reported as a lone
    // sign.
    if (piece.size() == 1) what = "a \"%\" at the end";
    else if (uint8_t(piece.back()) >= 0x80) what = "a lone \"%\"";  // before a non-ASCII character
    return what + " is shown as it stands: " + fills + "; write \"%%\" for a percent sign";
  }
  // A text that lacks the directive also passes here.
  return "";
}

bool HoldsDirective(const std::string& text, char directive) {
  // Only a letter directly after '%' counts, so "%-5s" does not. Stepping two past each '%' skips
  // the second sign of "%%", so "%%s" gives false and "%%%s" gives true.
  for (std::size_t at = text.find('%'); at != std::string::npos && at + 1 < text.size();
       at = text.find('%', at + 2))
    if (text[at + 1] == directive) return true;
  return false;
}

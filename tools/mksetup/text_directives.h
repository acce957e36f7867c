// The texts of the string groups that the setup program fills in, and the
// one directive each may hold. Where the program fills a text, it puts its
// value in place of the first "%s" (or "%d") and turns "%%" into "%"; every
// other percent sign reaches the screen as it stands. The messages of group
// 6 that name a path are filled only when they hold "%s" and are otherwise
// shown unchanged, "%%" included.
#pragma once

#include <string>
#include <vector>

struct FilledText {
  int group;
  int index;
  char directive;          // 's' or 'd'
  bool filledOnlyWithIt;   // filled only when the text holds the directive
  const char* value;       // what the program fills in, for messages
};

// Every text that the program fills in.
const std::vector<FilledText>& FilledTexts();

// Empty when the text suits the way the program fills it; otherwise what
// would be wrong on the screen and what to write instead.
std::string DirectiveProblem(const FilledText& filled, const std::string& text);

// Whether the program fills the text's directive ('s' or 'd'): it holds
// "%s" (or "%d") that is not the second half of a "%%".
bool HoldsDirective(const std::string& text, char directive);

// Native tests see the setup's message boxes as a list of texts; the Windows
// tests show real ones.
#pragma once

#include <string>
#include <vector>

extern std::vector<std::string> ShownMessages;

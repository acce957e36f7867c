// Files of this machine as benchmark inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads the file at path whole into *out; false if it cannot be opened.
bool ReadWhole(const std::string& path, std::vector<uint8_t>* out);

// Appends the regular files of 2 KB to 8 MB under dir, depth first, in name
// order, until *out holds limit paths.
void ListFiles(const std::string& dir, std::vector<std::string>* out,
               size_t limit);

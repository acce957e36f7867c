// Reads back the uninstall log that the finishing step appends to the
// uninstaller: a chain of blocks (u16 id, u16 flags, u32 body size, body)
// that starts 8 bytes before the uninstaller's old end and closes the file
// with an end block. Problems are reported as text, not thrown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

constexpr uint32_t LogFilesId = 0x1235;
constexpr uint32_t LogShortcutsId = 0x1236;
constexpr uint32_t LogRegistryKeyId = 0x1238;
constexpr uint32_t LogEndId = 0x7f7f;

struct LogBlock {
  uint32_t id = 0;
  uint32_t flags = 0;
  std::string body;
};

// The chain from start to its end block. A header or body past the end of
// the file, or bytes behind the end block, are described in *problem (left
// empty when the chain is sound).
std::vector<LogBlock> WalkLogChain(const std::string& file, std::size_t start,
                                   std::string* problem);

struct LogFileEntry {
  std::string directory;  // relative to the installation directory, or full
  std::string name;
  uint32_t flags = 0;
  bool operator==(const LogFileEntry& o) const {
    return directory == o.directory && name == o.name && flags == o.flags;
  }
};

// {"directory", "name", flags}, for test failure messages.
void PrintTo(const LogFileEntry& entry, std::ostream* out);

// The items of a block; a body that ends inside an item, or a count that
// differs from the items, is described in *problem.
std::vector<LogFileEntry> LogFileEntries(const LogBlock& block, std::string* problem);
// Folder and file name of each shortcut entry.
std::vector<std::pair<std::string, std::string>> LogShortcutEntries(const LogBlock& block,
                                                                    std::string* problem);
// The root key value and the key path of a registry-key block.
std::pair<uint32_t, std::string> LogRegistryKey(const LogBlock& block, std::string* problem);

}  // namespace testsupport

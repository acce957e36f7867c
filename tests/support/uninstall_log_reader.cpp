// Reading the uninstall log back; see uninstall_log_reader.h.
#include "support/uninstall_log_reader.h"

namespace testsupport {
namespace {

uint32_t U16At(const std::string& bytes, std::size_t at) {
  return uint8_t(bytes[at]) | uint32_t(uint8_t(bytes[at + 1])) << 8;
}
uint32_t U32At(const std::string& bytes, std::size_t at) {
  return U16At(bytes, at) | U16At(bytes, at + 2) << 16;
}

void Note(std::string* problem, const std::string& text) {
  if (problem != nullptr && problem->empty()) *problem = text;
}

// A cursor over a block body.
struct Reader {
  const std::string& body;
  std::string* problem;
  std::size_t at = 0;
  bool Done() const { return at == body.size(); }
  uint32_t U32() {
    if (at + 4 > body.size()) return Fail(), 0;
    at += 4;
    return U32At(body, at - 4);
  }
  std::string Text() {
    if (at + 2 > body.size()) return Fail(), "";
    std::size_t length = U16At(body, at);
    if (at + 2 + length > body.size()) return Fail(), "";
    at += 2 + length;
    return body.substr(at - length, length);
  }
  uint32_t Byte() {
    if (at + 1 > body.size()) return Fail(), 0;
    return uint8_t(body[at++]);
  }
  void Fail() {
    Note(problem, "body ends at " + std::to_string(body.size()) + " inside an item at " +
                      std::to_string(at));
    at = body.size();
  }
};

void CheckId(const LogBlock& block, uint32_t id, std::string* problem) {
  if (block.id != id)
    Note(problem, "block id " + std::to_string(block.id) + ", expected " + std::to_string(id));
}

void CheckCount(uint32_t count, std::size_t items, std::string* problem) {
  if (count != items)
    Note(problem, "count " + std::to_string(count) + " for " + std::to_string(items) + " items");
}

}  // namespace

std::vector<LogBlock> WalkLogChain(const std::string& file, std::size_t start,
                                   std::string* problem) {
  std::vector<LogBlock> blocks;
  std::size_t at = start;
  for (;;) {
    if (at + 8 > file.size()) {
      Note(problem, "header at " + std::to_string(at) + " past the end " + std::to_string(file.size()));
      return blocks;
    }
    LogBlock block;
    block.id = U16At(file, at);
    block.flags = U16At(file, at + 2);
    uint32_t size = U32At(file, at + 4);
    if (at + 8 + size > file.size()) {
      Note(problem, "block " + std::to_string(block.id) + " runs past the end");
      return blocks;
    }
    block.body = file.substr(at + 8, size);
    blocks.push_back(block);
    at += 8 + size;
    if (block.id == LogEndId) break;
  }
  if (at != file.size()) Note(problem, std::to_string(file.size() - at) + " bytes behind the end block");
  return blocks;
}

void PrintTo(const LogFileEntry& e, std::ostream* out) {
  *out << "{\"" << e.directory << "\", \"" << e.name << "\", " << e.flags << "}";
}

std::vector<LogFileEntry> LogFileEntries(const LogBlock& block, std::string* problem) {
  CheckId(block, LogFilesId, problem);
  Reader r{block.body, problem};
  uint32_t count = r.U32();
  std::vector<LogFileEntry> entries;
  while (!r.Done()) {
    LogFileEntry e;
    e.directory = r.Text();
    e.name = r.Text();
    e.flags = r.Byte();
    entries.push_back(e);
  }
  CheckCount(count, entries.size(), problem);
  return entries;
}

std::vector<std::pair<std::string, std::string>> LogShortcutEntries(const LogBlock& block,
                                                                    std::string* problem) {
  CheckId(block, LogShortcutsId, problem);
  Reader r{block.body, problem};
  uint32_t count = r.U32();
  std::vector<std::pair<std::string, std::string>> entries;
  while (!r.Done()) {
    std::string folder = r.Text();
    entries.push_back({folder, r.Text()});
  }
  CheckCount(count, entries.size(), problem);
  return entries;
}

std::pair<uint32_t, std::string> LogRegistryKey(const LogBlock& block, std::string* problem) {
  CheckId(block, LogRegistryKeyId, problem);
  Reader r{block.body, problem};
  uint32_t root = r.U32();
  std::string key = r.Text();
  if (!r.Done()) Note(problem, "bytes behind the key path");
  return {root, key};
}

}  // namespace testsupport

// The loader in a real program under Windows: setup data appended to the
// program itself, or to another file named on the command line, and the
// program part alone (as the removable-disk relaunch copies it) still starts.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "package/setup_layout.h"
#include "support/bit_writer.h"
#include "support/process.h"
#include "support/scratch_dir.h"

namespace {
using namespace testsupport;
using Bytes = std::string;

void PutU16(Bytes& b, uint16_t v) {
  b += char(v);
  b += char(v >> 8);
}
void PutU32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b += char(v >> (8 * i));
}
Bytes Block(uint16_t id, const Bytes& body, uint16_t flags = 0) {
  Bytes b;
  PutU16(b, id);
  PutU16(b, flags);
  PutU32(b, uint32_t(body.size()));
  return b + body;
}
// A compressed body of stored blocks: u32 size, then the stream.
Bytes StoredBody(const Bytes& content) {
  std::vector<uint8_t> s =
      StoredBlocksStream(std::vector<uint8_t>(content.begin(), content.end()));
  Bytes b;
  PutU32(b, uint32_t(content.size()));
  return b + Bytes(s.begin(), s.end());
}
Bytes StringGroups(const std::vector<std::vector<Bytes>>& groups) {
  Bytes b;
  PutU16(b, uint16_t(groups.size()));
  for (const auto& g : groups) {
    Bytes content;
    PutU16(content, uint16_t(g.size()));
    for (const Bytes& s : g) content += s + '\0';
    b += StoredBody(content);
  }
  return b;
}
Bytes FileData(uint32_t declared, uint32_t present) {
  Bytes body;
  PutU32(body, declared);
  return Block(BlockFileData, body + Bytes(present, 'D'));
}

// The probe program with SetupDataOffset patched to its own length (or 0).
Bytes PatchedProbe(bool patch) {
  Bytes probe = ScratchDir::ReadFile(OwnDirectory() + "\\loader_probe.exe");
  const char marker[] = {0x77, 0x77, 0x67, 0x54, 0x29, 0x48};
  std::size_t at = probe.find(Bytes(marker, sizeof marker));
  EXPECT_NE(Bytes::npos, at);
  EXPECT_EQ(Bytes::npos, probe.find(Bytes(marker, sizeof marker), at + 1));
  uint32_t offset = patch ? uint32_t(probe.size()) : 0;
  std::memcpy(&probe[at + PatchAreaOffsetField], &offset, 4);
  return probe;
}

std::vector<Bytes> Group6() {
  std::vector<Bytes> g(32);
  g[0] = "Probe Setup";
  g[31] = "The setup data is incomplete.";
  return g;
}

struct Report {
  bool ran;
  DWORD exitCode;
  std::string text;
};

Report RunProbe(const ScratchDir& dir, const std::string& program, const std::string& argument) {
  std::string report = dir / "report.txt";
  DeleteFileA(report.c_str());
  DWORD code = 0;
  bool ran = RunProgram("\"" + program + "\" \"" + argument + "\" \"" + report + "\"", &code);
  return {ran, code, ScratchDir::ReadFile(report)};
}

// Writes the setup file SETUP.EXE and lets the probe load it as its own.
Report LoadOwnSetup(const ScratchDir& dir, const Bytes& setup) {
  return RunProbe(dir, dir.WriteFile("SETUP.EXE", setup), "-");
}

TEST(Loader, SetupDataAppendedToTheProgramItself) {
  ScratchDir dir;
  Bytes setup = PatchedProbe(true) + Block(BlockSetupFlags, Bytes("\x03\0\0\0", 4)) +
                Block(BlockStringGroups, StringGroups({{}, {}, {}, {}, {}, {}, Group6()})) +
                FileData(4, 4);
  Report r = LoadOwnSetup(dir, setup);
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(0u, r.exitCode) << r.text;
  EXPECT_NE(std::string::npos, r.text.find("result=1\n")) << r.text;
  EXPECT_NE(std::string::npos, r.text.find("title=Probe Setup\n")) << r.text;
  EXPECT_NE(std::string::npos, r.text.find("flags=3\n")) << r.text;
}

TEST(Loader, ProgramPartAloneStartsAndReadsAnotherFile) {
  // The relaunch copies exactly the program part and names the setup file
  // on its command line.
  ScratchDir dir;
  Bytes program = PatchedProbe(true);
  Bytes setup = program + Block(BlockDefaultDir, Bytes(300, 'd') + '\0') +
                Block(BlockStartPage, Bytes("\x02\0", 2)) + FileData(100, 1);
  std::string copy = dir.WriteFile("_inst1.exe", program);
  std::string data = dir.WriteFile("SETUP.EXE", setup);
  Report r = RunProbe(dir, copy, data);
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(0u, r.exitCode) << r.text;
  EXPECT_NE(std::string::npos, r.text.find("startpage=2\n")) << r.text;
  EXPECT_NE(std::string::npos, r.text.find("dir=" + Bytes(259, 'd') + "\n")) << r.text;
  // The finished setup file starts too (its own data is complete).
  r = RunProbe(dir, data, "-");
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(0u, r.exitCode) << r.text;
}

TEST(Loader, UnpatchedProgramHasNoSetupData) {
  ScratchDir dir;
  std::string path = dir.WriteFile("PLAIN.EXE", PatchedProbe(false));
  Report r = RunProbe(dir, path, "-");
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(3u, r.exitCode);
  EXPECT_NE(std::string::npos, r.text.find("offset=0\n")) << r.text;
  EXPECT_EQ(std::string::npos, r.text.find("box=")) << r.text;
}

TEST(Loader, IncompleteDataShowsMessage31WithTheSetupTitle) {
  ScratchDir dir;
  Bytes setup = PatchedProbe(true) +
                Block(BlockStringGroups, StringGroups({{}, {}, {}, {}, {}, {}, Group6()})) +
                FileData(5000, 10);
  Report r = LoadOwnSetup(dir, setup);
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(3u, r.exitCode);
  EXPECT_NE(std::string::npos,
            r.text.find("box=[Probe Setup] The setup data is incomplete.\n"))
      << r.text;
}

TEST(Loader, TruncatedChainFailsSilently) {
  ScratchDir dir;
  Bytes setup = PatchedProbe(true) +
                Block(BlockStringGroups, StringGroups({{}, {}, {}, {}, {}, {}, Group6()})) +
                Block(BlockUninstallName, Bytes(50, 'u'));
  setup.resize(setup.size() - 10);
  Report r = LoadOwnSetup(dir, setup);
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(3u, r.exitCode);
  EXPECT_EQ(std::string::npos, r.text.find("box=")) << r.text;
}

// Every body gets a block one byte longer than its declared size. In the
// 32-bit program a size of 0xFFFFFFFF would wrap that to a 1-byte block while
// the decode writes the whole stream into it. Behind the body lie more than
// 0xFFFFFFFF / 1032 bytes, so the test of whether the file could hold such a
// body lets it through; the size itself must be refused.
TEST(Loader, ABodySizeThatWrapsIn32BitsIsRefused) {
  ScratchDir dir;
  Bytes body = StoredBody(Bytes(200000, 'x'));
  body.replace(0, 4, "\xFF\xFF\xFF\xFF");  // the declared unpacked size
  Bytes setup = PatchedProbe(true) + Block(BlockFramePicture, body, BlockCompressed) +
                Block(0x4444, Bytes(4300000, 'f')) + FileData(4, 4);
  Report r = LoadOwnSetup(dir, setup);
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(3u, r.exitCode) << r.text;
  EXPECT_NE(std::string::npos, r.text.find("result=0\n")) << r.text;
  EXPECT_EQ(std::string::npos, r.text.find("box=")) << r.text;
}

}  // namespace

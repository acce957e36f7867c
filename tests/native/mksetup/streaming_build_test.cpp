// Builds of files read and packed in pieces on several threads: the same
// setup bytes for any number of threads, the same streams as packing each
// file whole, sources that change while they are read, an output that
// cannot be written whole, and the progress line moving within a file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>

#include "mksetup/setup_blocks.h"
#include "setup_reader.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

// The outputs of a build: the setup file and its volumes, by name.
std::vector<std::pair<std::string, Bytes>> Outputs(const fs::path& setup) {
  std::vector<std::pair<std::string, Bytes>> outputs = {{setup.filename(), ReadBytes(setup)}};
  for (const fs::path& v : ExistingVolumes(setup)) outputs.push_back({v.filename(), ReadBytes(v)});
  return outputs;
}

// Each record's stream, cut from the file data of all volumes by the packed
// sizes, against the stream of the whole content packed at once; and the
// record's sizes and checksum against the content.
void ExpectStreamsOfWholeContents(const fs::path& setup, const std::vector<Bytes>& contents) {
  ReadSetup read = ReadSetupFile(setup);
  ASSERT_FALSE(::testing::Test::HasFailure());
  Bytes data = ReadAllFileData(setup, read);
  std::vector<ReadRecord> records = ParseFileList(read.Find(0x1243)->body);
  ASSERT_EQ(contents.size(), records.size());
  uint32_t integrity = ReferenceChecksum(ReadBytes(setup), read.setupDataOffset);
  uint64_t at = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const ReadRecord& r = records[i];
    SCOPED_TRACE(r.strings[0]);
    EXPECT_EQ(contents[i].size(), r.unpackedSize);
    EXPECT_EQ(ReferenceChecksum(contents[i], contents[i].size()), r.checksum ^ integrity);
    if (r.installMode == 2) {
      EXPECT_EQ(0u, r.packedSize);
      continue;
    }
    ASSERT_LE(at + r.packedSize, data.size());
    Bytes stream(data.begin() + long(at), data.begin() + long(at + r.packedSize));
    EXPECT_TRUE(PackStream(contents[i].data(), contents[i].size()) == stream);
    at += r.packedSize;
  }
  EXPECT_EQ(data.size(), at);
}

class StreamingBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("program.exe", FakeProgram(3000, 700));
    WriteTemplates(dir);
    fs::create_directories(dir / "out");
  }

  std::vector<std::string> Arguments(std::vector<std::string> extra) const {
    for (const char* name : {"setup.ini", "program.exe"}) extra.push_back((dir / name).string());
    extra.push_back(Output().string());
    return extra;
  }

  int Build(const std::vector<std::string>& extra = {}) { return RunTool(Arguments(extra), &errors); }

  fs::path Output() const { return dir / "out" / "setup.exe"; }

  ScratchDir dir;
  std::string errors;
};

// Forty files of every kind: text, noise that is stored (one of several
// MB), empty files, a file of several MB that is partly noise, programs with a version check
// and marks, a font, and external files.
TEST_F(StreamingBuildTest, TheSetupIsTheSameForAnyNumberOfJobs) {
  std::string script;
  std::vector<Bytes> contents;
  Bytes big = TextBytes(3 << 20);
  Bytes noise = NoiseBytes(2 << 20, 5);
  big.insert(big.begin() + (1 << 20), noise.begin(), noise.end());
  for (int i = 0; i < 40; ++i) {
    std::string name = "files/f" + std::to_string(i);
    std::string extra;
    Bytes content;
    switch (i % 8) {
      case 0: content = TextBytes(1000 + std::size_t(i) * 3001); break;
      case 1:  // stored, the first one after more than a piece of its stream was written
        content = NoiseBytes(i == 1 ? 3 << 20 : 200000 + std::size_t(i), uint32_t(i));
        break;
      case 2: content = Bytes(); break;
      case 3: content = i == 3 ? big : TextBytes(70000); break;
      case 4:
        content = RealSetupProgram();
        extra = i == 4 ? "Role=run\nCheckVersion=yes\nVersion=1.2.3.4\n" : "Uninstaller=no\nCheckLanguage=yes\nLanguage=0x409\n";
        break;
      case 5: content = MakeFont("Example Sans"), extra = "Kind=fonts\n"; break;
      case 6: content = NoiseBytes(5000, uint32_t(i)), extra = "Mode=external\n"; break;
      case 7: content = Bytes(300000, uint8_t(i)); break;
    }
    if (i % 8 == 5) name += ".ttf";
    dir.Write(name, content);
    contents.push_back(content);
    script += "[File:f" + std::to_string(i) + "]\nSource=" + name + "\n" + extra;
  }
  dir.Write("setup.ini", Completed(script));

  std::vector<std::string> written;
  for (const std::vector<std::string>& volumes :
       {std::vector<std::string>{}, std::vector<std::string>{"--volume-size", "900K"}}) {
    SCOPED_TRACE(volumes.empty() ? "one file" : "volumes");
    ASSERT_EQ(0, Build(volumes)) << errors;
    auto base = Outputs(Output());
    if (volumes.empty()) EXPECT_EQ(1u, base.size());
    else EXPECT_LT(3u, base.size());
    ExpectStreamsOfWholeContents(Output(), contents);
    for (const char* jobs : {"1", "3", "8", ""}) {
      SCOPED_TRACE(jobs);
      std::vector<std::string> extra = volumes;
      if (*jobs) extra.insert(extra.end(), {"--jobs", jobs});
      for (const fs::path& v : ExistingVolumes(Output())) fs::remove(v);
      fs::remove(Output());
      ASSERT_EQ(0, Build(extra)) << errors;
      EXPECT_TRUE(base == Outputs(Output()));
    }
    written.clear();
    for (const auto& output : base) written.push_back(output.first);
  }
  // Nothing but the outputs is left in the output's folder.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir / "out")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, names);
}

// The example products, with stand-ins for the files their recipes build:
// each file's stream is the one that packing the whole content gives.
TEST_F(StreamingBuildTest, TheExamplesGetTheStreamsOfTheirWholeFiles) {
  const fs::path examples = fs::path(MKSETUP_README).parent_path().parent_path().parent_path() / "examples";
  struct Example {
    const char* folder;
    std::vector<std::pair<std::string, Bytes>> made;  // what the recipe makes
    std::vector<std::string> sources;                 // in the script's order
  } cases[] = {
      {"hello",
       {{"hello.exe", RealSetupProgram()}, {"uninst.exe", RealSetupProgram()},
        {"files/manual.txt", TextBytes(4000)}},
       {"files/README.txt", "files/LICENSE.txt", "hello.exe", "files/manual.txt", "uninst.exe"}},
      {"complete",
       {{"build/example.exe", RealSetupProgram()}, {"build/uninst.exe", MakePe({})},
        {"art/frame.bmp", MakeBmp(120, 240, 8)}},
       {"build/example.exe", "build/uninst.exe", "doc/example.txt"}},
  };
  for (const Example& example : cases) {
    SCOPED_TRACE(example.folder);
    ScratchDir copy;
    fs::copy(examples / example.folder, copy.path(), fs::copy_options::recursive);
    for (const auto& [name, bytes] : example.made) copy.Write(name, bytes);
    WriteTemplates(copy, "default_dialogs.res");
    WriteTemplates(copy, "dialogs.res");
    copy.Write("program.exe", FakeProgram(3000, 700));
    ASSERT_EQ(0, RunTool({(copy / "setup.ini").string(), (copy / "program.exe").string(),
                          (copy / "setup.exe").string()},
                         &errors))
        << errors;
    std::vector<Bytes> contents;
    for (const std::string& source : example.sources) contents.push_back(ReadBytes(copy / source));
    ExpectStreamsOfWholeContents(copy / "setup.exe", contents);
  }
}

// A file of the kernel whose size says more than its content holds, as a
// file that shrinks while it is read: sysfs files say 4096 bytes. (One that
// grows is in the table of build errors.)
TEST_F(StreamingBuildTest, ASourceThatShrinksWhileItIsReadEndsTheBuild) {
  const std::string script = dir.path().string() + "/setup.ini";
  const char* shrinking = "/sys/kernel/mm/transparent_hugepage/enabled";
  std::error_code error;
  uintmax_t size = fs::file_size(shrinking, error);
  Bytes content = error ? Bytes() : ReadBytes(shrinking);
  if (error || size != 4096 || content.empty() || content.size() >= size)
    GTEST_SKIP() << shrinking << " is not there or not shorter than its size";
  dir.Write("setup.ini", Completed("[File:a]\nSource=files/a.txt\n[File:b]\nSource=" +
                                   std::string(shrinking) + "\n"));
  dir.Write("files/a.txt", TextBytes(3000));
  EXPECT_EQ(1, Build({"--jobs", "2"}));
  EXPECT_EQ("mksetup: error: " + script + ":4: [File:b] Source: '" + shrinking +
                "' shrank while it was read: it ended after " + std::to_string(content.size()) +
                " of the 4096 bytes it had when it was opened; build again when nothing writes "
                "to it\n",
            errors);
  EXPECT_TRUE(fs::is_empty(dir / "out"));
}

// Runs the tool as a child whose files may grow to limit bytes at most (a
// write past it fails with EFBIG, SIGXFSZ being ignored); its exit code and
// error stream.
int RunWithFileSizeLimit(const std::vector<std::string>& args, rlim_t limit, std::string* err) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    dup2(pipeEnds[1], 2);
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit rl = {limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(126);
    ExecTool(args);
  }
  close(pipeEnds[1]);
  *err = ReadUntilEnd(pipeEnds[0]);
  close(pipeEnds[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A disk that fills up, as a file size limit: the spool of packed files
// cannot take them all, or the setup file cannot take its head and data.
// Either ends the build with the output's name and the system's reason,
// and leaves nothing in the output's folder.
TEST_F(StreamingBuildTest, AnOutputThatCannotBeWrittenWholeLeavesNothingBehind) {
  dir.Write("files/a.bin", NoiseBytes(300000, 3));
  dir.Write("files/b.txt", TextBytes(100000));
  dir.Write("setup.ini", Completed("[File:a]\nSource=files/a.bin\n[File:b]\nSource=files/b.txt\n"));
  ASSERT_EQ(0, Build()) << errors;
  uint64_t setupSize = fs::file_size(Output());
  uint64_t dataSize = ReadSetupFile(Output()).volumeDataSize;
  fs::remove(Output());
  const std::string out = Output().string();
  struct Case {
    const char* what;
    std::vector<std::string> extra;
    rlim_t limit;
    std::string message;
  } cases[] = {
      {"the spool", {}, rlim_t(dataSize - 1),
       out + ": cannot hold the packed files in a temporary file in its folder '" +
           (dir / "out").string() + "' (File too large)"},
      {"the setup file", {}, rlim_t(setupSize - 1), out + ": cannot write it whole (File too large)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(1, RunWithFileSizeLimit(Arguments(c.extra), c.limit, &errors));
    EXPECT_EQ("mksetup: error: " + c.message + "\n", errors);
    EXPECT_TRUE(fs::is_empty(dir / "out"));
  }
}

// A single file of several MB: the terminal line counts its bytes while it
// is packed, before the file is done.
TEST_F(StreamingBuildTest, TheProgressLineMovesWithinAFile) {
  dir.Write("files/big.bin", NoiseBytes(24 << 20, 8));
  dir.Write("setup.ini", Completed("[File:big]\nSource=files/big.bin\n"));
  int code = -1;
  std::string seen = RunOnTerminal(Arguments({}), &code);
  EXPECT_EQ(0, code) << seen;
  std::regex partial("\rmksetup: 0/1 files, ([0-9.]+) of 24\\.0 MB");
  bool within = false;
  for (auto it = std::sregex_iterator(seen.begin(), seen.end(), partial); it != std::sregex_iterator(); ++it) {
    std::string mb = (*it)[1];
    if (mb != "0.0" && mb != "24.0") within = true;
  }
  EXPECT_TRUE(within) << seen;
  EXPECT_NE(std::string::npos, seen.find("\rmksetup: 1/1 files, 24.0 of 24.0 MB\r\n")) << seen;
}

}  // namespace

// mksetup's command line: usage, exit codes, and what a failed build
// leaves behind (nothing new, and an existing setup file untouched).
#include "mksetup/command_line.h"

#include <gtest/gtest.h>

#include "test_files.h"

namespace fs = std::filesystem;

namespace {

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // All of these inputs are written before each test, so the tests can name them in scripts and
    // on the command line.
    dir.Write("program.exe", FakeProgram(2000, 300));
    dir.Write("files/a.txt", TextBytes(5000));
    dir.Write("notes.txt", TextBytes(100));
    // Dialog 2 is listed twice here, which gives the "dialog 2 appears twice" failure below.
    dir.Write("dup.res", MakeRes({{5, 2, "", SmallDialog(10)}, {5, 1, "", SmallDialog(11)},
                                  {5, 2, "", SmallDialog(12)}}));
    Bytes cut = MakeRes({{5, 2, "", SmallDialog(10)}});
    // Dropping the last 6 bytes makes the resource data claim more than the file holds.
    cut.resize(cut.size() - 6);
    dir.Write("cut.res", cut);
    dir.Write("fine.bmp", MakeBmp(4, 4, 24));
    Bytes topDown = MakeBmp(4, 4, 24);
    // Offset 22 is the height field of the BMP info header. Read little-endian, the bytes FC FF FF
    // FF are -4.
    topDown[25] = 0xFF, topDown[24] = 0xFF, topDown[23] = 0xFF, topDown[22] = 0xFC;  // height -4
    dir.Write("topdown.bmp", topDown);
    Bytes cutBmp = MakeBmp(4, 4, 24);
    // A 4 x 4 picture at 24 bits has rows of 12 bytes, so 48 bytes of pixels. Dropping one byte
    // leaves the 47 that the expected message reports.
    cutBmp.pop_back();
    dir.Write("short.bmp", cutBmp);
    WriteTemplates(dir);
  }

  // Builds out.exe from the script, completed with the wizard's texts and
  // templates; the exit code.
  int Build(const std::string& script, const std::string& programName = "program.exe",
            std::vector<std::string> extra = {}) {
    // The command line is the extra options, then the script, the program and out.exe. The tool's
    // error text lands in the errors field for the caller to check.
    dir.Write("setup.ini", Completed(script));
    std::vector<std::string> args = extra;
    args.push_back((dir / "setup.ini").string());
    args.push_back((dir / programName).string());
    args.push_back((dir / "out.exe").string());
    return RunTool(args, &errors);
  }

  ScratchDir dir;
  std::string errors;
};

TEST_F(CommandLineTest, BuildsAndReportsWhatItWrote) {
  std::ostringstream out, err;
  dir.Write("setup.ini", Completed("[File:a]\nSource=files/a.txt\n"));
  // RunMkSetup runs in this process and writes to the given streams. RunTool, used elsewhere,
  // reports its error text through a string.
  int code = RunMkSetup({(dir / "setup.ini").string(), (dir / "program.exe").string(),
                         (dir / "out.exe").string()},
                        out, err);
  EXPECT_EQ(0, code) << err.str();
  EXPECT_EQ("", err.str());
  // The count of 5000 bytes is the size of files/a.txt.
  EXPECT_NE(std::string::npos, out.str().find("out.exe: 1 files, 5000 bytes packed to ")) << out.str();
  EXPECT_TRUE(fs::exists(dir / "out.exe"));
}

TEST_F(CommandLineTest, QuietPrintsNothing) {
  std::ostringstream out, err;
  // A script holding only what Completed adds still builds.
  dir.Write("setup.ini", Completed(""));
  EXPECT_EQ(0, RunMkSetup({"--quiet", (dir / "setup.ini").string(), (dir / "program.exe").string(),
                           (dir / "out.exe").string()},
                          out, err));
  EXPECT_EQ("", out.str());
}

TEST_F(CommandLineTest, BadCommandLinesExitWith2AndShowTheUsage) {
  // Each case has the wrong number of paths, an option without a usable value, or an option the
  // tool does not take.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"a.ini", "b.exe"},
      {"a.ini", "b.exe", "c.exe", "d.exe"},
      {"--volume-size", "a.ini", "b.exe", "c.exe"},
      {"--volume-size=0", "a.ini", "b.exe", "c.exe"},
      {"--volume-size=12x", "a.ini", "b.exe", "c.exe"},
      {"a.ini", "b.exe", "c.exe", "--volume-size"},
      {"--fast", "a.ini", "b.exe", "c.exe"},
  };
  for (const auto& args : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(2, RunMkSetup(args, out, err)) << args.size();
    EXPECT_NE(std::string::npos, err.str().find("usage: mksetup")) << err.str();
  }
  std::ostringstream out, err;
  // --help is no error: it exits 0 and writes the usage to the normal stream, not the error
  // stream.
  EXPECT_EQ(0, RunMkSetup({"--help"}, out, err));
  EXPECT_NE(std::string::npos, out.str().find("--volume-size BYTES"));
  EXPECT_NE(std::string::npos, out.str().find("--jobs N"));
}

// The messages of bad command lines, each followed by the usage.
TEST_F(CommandLineTest, BadCommandLinesSayWhatIsWrong) {
  // Both spellings, "--name VALUE" and "--name=VALUE", count as giving an option. A repeat is
  // refused even when both values are the same ('1M' and '1M'). The cases 0 and 1025 lie just
  // outside the accepted jobs range.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--volume-size", "3K", "a.ini", "b.exe", "c.exe", "--volume-size=5K"},
       "--volume-size is given twice ('3K' and '5K'); give it once"},
      {{"--volume-size=1M", "--volume-size", "1M", "a.ini", "b.exe", "c.exe"},
       "--volume-size is given twice ('1M' and '1M'); give it once"},
      {{"--volume-size=12x", "a.ini", "b.exe", "c.exe"}, "bad volume size '12x'"},
      {{"--jobs", "0", "a.ini", "b.exe", "c.exe"}, "bad number of jobs '0' (expected 1 to 1024)"},
      {{"--jobs=1025", "a.ini", "b.exe", "c.exe"}, "bad number of jobs '1025' (expected 1 to 1024)"},
      {{"--jobs", "x", "a.ini", "b.exe", "c.exe"}, "bad number of jobs 'x' (expected 1 to 1024)"},
      {{"a.ini", "b.exe", "c.exe", "--jobs"}, "--jobs needs a number of threads"},
      {{"--jobs=2", "--jobs", "4", "a.ini", "b.exe", "c.exe"},
       "--jobs is given twice ('2' and '4'); give it once"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(message);
    std::ostringstream out, err;
    EXPECT_EQ(2, RunMkSetup(args, out, err));
    // The whole error text must be exactly this one message line followed by the usage.
    EXPECT_EQ("mksetup: " + message + "\n" + MkSetupUsage, err.str());
  }
}

// Files in one another's places make a bad command line as well: exit code
// 2 and a message that gives the order; nothing is written.
TEST_F(CommandLineTest, FilesInOneAnothersPlacesExitWith2) {
  dir.Write("setup.ini", Completed("[File:a]\nSource=files/a.txt\n"));
  Bytes finished = FakeProgram(2000, 300);
  // Little-endian, 0xD0 then 0x07 is 0x07D0, which is the 2000 that the message reports.
  finished[306] = 0xD0, finished[307] = 0x07;  // a SetupDataOffset already written: 2000
  dir.Write("finished.exe", finished);
  dir.Write("binary.dat", NoiseBytes(300, 3));
  const std::string order = "; the order is mksetup SCRIPT.ini PROGRAM.exe OUTPUT.exe";
  // The message for a bad program adds a note on which file the program must be to the order
  // message.
  const std::string program = order + ", and PROGRAM.exe is the bare setup program (setup.exe)";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"program.exe", "setup.ini", "out.exe"},
       "program.exe: this is a Windows program, not a setup script" + order},
      {{"setup.ini", "setup.ini", "out.exe"},
       "setup.ini: this is a text file, perhaps the setup script, not the setup program" + program},
      {{"setup.ini", "binary.dat", "out.exe"},
       "binary.dat: this is not a Windows program (it does not begin with MZ)" + program},
      {{"setup.ini", "out.exe", "program.exe"},
       "out.exe: there is no such file to read as the setup program" + program},
      {{"setup.ini", "finished.exe", "out.exe"},
       "finished.exe: already carries setup data (its SetupDataOffset is 2000), as a setup file "
       "that mksetup built does" + program},
      {{"setup.ini", "files", "out.exe"}, "files: this is a folder, not the setup program" + program},
  };
  for (const auto& [names, message] : cases) {
    SCOPED_TRACE(message);
    std::vector<std::string> args;
    for (const std::string& name : names) args.push_back((dir / name).string());
    // The directory listing is compared before and after, which shows the tool created no file.
    std::vector<std::string> before = dir.Names();
    EXPECT_EQ(2, RunTool(args, &errors));
    // The message names the file by the full path it was given, which is the scratch directory,
    // "/" and the name.
    EXPECT_EQ("mksetup: error: " + dir.path().string() + "/" + message + "\n", errors);
    EXPECT_EQ(before, dir.Names());
  }
}

TEST_F(CommandLineTest, VolumeSizeTakesKAndMSuffixes) {
  dir.Write("big.bin", NoiseBytes(3000, 9));
  // "3K" means 3072 bytes. The 3000 bytes of big.bin then need out.exe at exactly that size plus
  // one more volume, out.D01.
  ASSERT_EQ(0, Build("[File:a]\nSource=big.bin\n", "program.exe", {"--volume-size", "3K"})) << errors;
  EXPECT_EQ(3072u, fs::file_size(dir / "out.exe"));
  EXPECT_TRUE(fs::exists(dir / "out.D01"));
  EXPECT_FALSE(fs::exists(dir / "out.D02"));
  EXPECT_EQ(0, Build("[File:a]\nSource=big.bin\n", "program.exe", {"--volume-size=1M"})) << errors;
}

// One failing build: the label shown in the trace, the script, the program file's name, the extra
// options, the text expected in the error, and the exit code.
struct FailingBuild {
  const char* what;
  std::string script;
  const char* program;
  std::vector<std::string> extra;
  std::string message;  // expected in the error text
  int exitCode = 1;  // 2: the files of the command line in one another's places
};

// Each failure: exit code 1, a message naming the place, no new file in the
// directory (no output, no volume, no temporary), and an existing output
// left as it was.
TEST_F(CommandLineTest, FailedBuildsNameThePlaceAndLeaveNoOutput) {
  Bytes twoAreas = FakeProgram(2000, 300);
  Bytes second = FakeProgram(100, 10);
  // Bytes 10 to 27 of a second fake program are copied to offset 1500. The file then holds the
  // patch area's tag and marker twice, as the expected message counts.
  std::copy(second.begin() + 10, second.begin() + 28, twoAreas.begin() + 1500);
  dir.Write("two-areas.exe", twoAreas);
  Bytes noArea = NoiseBytes(3000, 4);
  // The file starts with MZ, so it passes that check, but it has no patch area.
  noArea[0] = 'M', noArea[1] = 'Z';
  dir.Write("no-area.exe", noArea);
  dir.Write("big.bin", NoiseBytes(12000, 9));
  Bytes finished = FakeProgram(2000, 300);
  finished[306] = 0xD0;  // a SetupDataOffset already written
  dir.Write("finished.exe", finished);

  std::string setup = dir.path().string() + "/setup.ini";
  const FailingBuild cases[] = {
      {"unknown key", "[Setup]\nFullScreen=yes\nColour=red\n", "program.exe", {},
       setup + ":3: unknown key 'Colour' in [Setup]"},
      {"bad number", "[File:a]\nSource=files/a.txt\nIconIndex=x1\n", "program.exe", {},
       setup + ":3: [File:a] IconIndex: bad number 'x1'"},
      {"missing source", "[Setup]\nTemplates=templates.res\nDefaultDir=C:\\App\n[File:a]\nSource=files/missing.txt\n",
       "program.exe", {},
       setup + ":5: [File:a] Source: there is no source file '" + dir.path().string() +
           "/files/missing.txt'"},
      {"source is a directory", "[File:a]\nSource=files\n", "program.exe", {},
       setup + ":2: [File:a] Source: '" + dir.path().string() + "/files' is a folder"},
      {"duplicate template", "[Setup]\nTemplates=dup.res\nDefaultDir=C:\\App\n", "program.exe", {},
       setup + ":2: " + dir.path().string() + "/dup.res: dialog 2 appears twice"},
      {"bad .res", "[Setup]\nTemplates=cut.res\nDefaultDir=C:\\App\n", "program.exe", {},
       setup + ":2: " + dir.path().string() + "/cut.res: resource data runs past the end"},
      {"missing .res", "[Setup]\n\nTemplates=none.res\nDefaultDir=C:\\App\n", "program.exe", {},
       setup + ":3: [Setup] Templates: there is no dialog templates"},
      {"picture not a BMP", "[Setup]\nFramePicture=notes.txt\nTemplates=templates.res\nDefaultDir=C:\\App\n",
       "program.exe", {}, "notes.txt: not a BMP file"},
      {"top-down picture", "[Setup]\nBackgroundPicture=topdown.bmp\nTemplates=templates.res\nDefaultDir=C:\\App\n",
       "program.exe", {},
       setup + ":2: [Setup] BackgroundPicture: " + dir.path().string() +
           "/topdown.bmp: BMP width and height must be positive"},
      {"text too long", "[Setup]\nUninstallName=" + std::string(300, 'u') + "\n", "program.exe", {},
       setup + ":2: [Setup] UninstallName is too long: 300 bytes, at most 259"},
      {"picture cut short", "[Setup]\n\nFramePicture=short.bmp\nTemplates=templates.res\nDefaultDir=C:\\App\n",
       "program.exe", {},
       setup + ":3: [Setup] FramePicture: " + dir.path().string() +
           "/short.bmp: BMP pixel data is shorter than its header says: 4 x 4 at 24 bits needs 48 bytes "
           "from offset 54, the file has 47"},
      {"run twice", "[File:a]\nSource=files/a.txt\nRole=run\n[File:b]\nSource=notes.txt\nRole=run\n",
       "program.exe", {}, setup + ":6: [File:b] is a second file to run after the installation"},
      {"destination outside", "[File:a]\nSource=files/a.txt\nDestination=..\\a.txt\n", "program.exe", {},
       setup + ":3: [File:a] Destination '..\\a.txt' leaves the installation directory"},
      {"euro in code page 932", "[Setup]\nCodePage=932\nUninstallName=\xE2\x82\xAC\n", "program.exe", {},
       setup + ":3: [Setup] UninstallName: the character '\xE2\x82\xAC' (U+20AC) is not in code page 932"},
      {"no patch area", "", "no-area.exe", {}, "no-area.exe: no patch area"},
      {"two patch areas", "", "two-areas.exe", {}, "two-areas.exe: the patch area's tag and marker occur 2 times"},
      {"already a setup file", "", "finished.exe", {}, "finished.exe: already carries setup data", 2},
      {"missing program", "", "none.exe", {}, "none.exe: there is no such file to read as the setup program", 2},
      {"volume too small", "[File:a]\nSource=files/a.txt\n", "program.exe", {"--volume-size", "2000"},
       "volume size 2000 is too small"},
      {"volumes too small to read across", "[File:a]\nSource=big.bin\n", "program.exe",
       {"--volume-size", "3000"}, "each but the last must hold 4096 data bytes"},
  };
  for (const FailingBuild& c : cases) {
    SCOPED_TRACE(c.what);
    // An output already exists with known content, which must survive the failed build byte for
    // byte.
    dir.Write("out.exe", "a good setup file");
    // setup.ini is written before the listing is taken, so the listing made before the build
    // already holds it and any difference afterwards is a file the tool made.
    dir.Write("setup.ini", c.script);
    std::vector<std::string> before = dir.Names();
    EXPECT_EQ(c.exitCode, Build(c.script, c.program, c.extra));
    EXPECT_NE(std::string::npos, errors.find("mksetup: error: ")) << errors;
    EXPECT_NE(std::string::npos, errors.find(c.message)) << errors;
    EXPECT_EQ(before, dir.Names());
    Bytes kept = ReadBytes(dir / "out.exe");
    EXPECT_EQ("a good setup file", std::string(kept.begin(), kept.end()));
  }
}

TEST_F(CommandLineTest, TheOutputMayNotReplaceAnInput) {
  dir.Write("setup.ini", "");
  Bytes program = ReadBytes(dir / "program.exe");
  // The output is spelled differently ("./program.exe") but names the same file. The check must
  // therefore see that both name one file and not just compare the strings. The program's bytes
  // are also checked to be unchanged.
  EXPECT_EQ(1, RunTool({(dir / "setup.ini").string(), (dir / "program.exe").string(),
                        (dir / "." / "program.exe").string()},
                       &errors));
  EXPECT_NE(std::string::npos, errors.find("the output would replace the setup program")) << errors;
  EXPECT_EQ(program, ReadBytes(dir / "program.exe"));
  EXPECT_EQ(1, RunTool({(dir / "setup.ini").string(), (dir / "program.exe").string(),
                        (dir / "setup.ini").string()},
                       &errors));
  EXPECT_NE(std::string::npos, errors.find("the output would replace the setup script")) << errors;
}

TEST_F(CommandLineTest, AMissingScriptOrOutputDirectoryIsAnError) {
  // A missing script exits with 1, while a missing program counts as a bad command line and exits
  // with 2.
  EXPECT_EQ(1, RunTool({(dir / "none.ini").string(), (dir / "program.exe").string(),
                        (dir / "out.exe").string()},
                       &errors));
  EXPECT_NE(std::string::npos, errors.find("none.ini: there is no such file to read as the setup script"))
      << errors;
  dir.Write("setup.ini", Completed(""));
  EXPECT_EQ(1, RunTool({(dir / "setup.ini").string(), (dir / "program.exe").string(),
                        (dir / "sub" / "out.exe").string()},
                       &errors));
  // The output's folder is not created for it; "sub" must still not exist afterwards.
  EXPECT_NE(std::string::npos, errors.find("out.exe: there is no folder")) << errors;
  EXPECT_FALSE(fs::exists(dir / "sub"));
}

}  // namespace

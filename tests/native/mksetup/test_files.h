// Helpers of the mksetup tests: a scratch directory with real files, the
// fake program part, and the cross tools when they are installed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A fresh directory under the system's temporary directory, removed with
// its content at the end of the test.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Writes the file (creating directories) and returns its path.
  std::filesystem::path Write(const std::string& name, const std::string& text) const;
  std::filesystem::path Write(const std::string& name, const Bytes& bytes) const;
  // The names of the files in the directory, sorted.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path path_;
};

Bytes ReadBytes(const std::filesystem::path& path);

// Bytes that look like a program part: an MZ start, noise, the patch area
// (tag, marker, offset 0, eight zero bytes) at areaAt, and the second tagged
// area the program also holds ("ww" and eight bytes).
Bytes FakeProgram(std::size_t size, std::size_t areaAt, uint32_t seed = 1);

// Pseudo-random bytes, and text-like bytes that compress well.
Bytes NoiseBytes(std::size_t size, uint32_t seed);
Bytes TextBytes(std::size_t size);

// A small PE file as a linker writes one: the MZ header, the PE header, an
// optional header of PE32 (or PE32+) with 16 data directories and, with
// exports, one section holding the export directory with those names.
struct PeSpec {
  uint16_t machine = 0x014C;  // i386
  bool pe32Plus = false;
  bool dll = false;
  std::vector<std::string> exports;
};
Bytes MakePe(const PeSpec& spec);

// A TrueType file of one naming table with the Macintosh full name.
Bytes MakeFont(const std::string& fullName);

// Real files of the build and the system (CMake passes their paths): the
// setup program, a DLL that registers itself, a DLL that does not, and a
// TrueType font.
Bytes RealSetupProgram();
Bytes RealSelfRegisteringDll();
Bytes RealPlainDll();
Bytes RealFont();

// The full path of a program on PATH, or empty.
std::string FindOnPath(const std::string& name);

// Runs a shell command; true when it exits with 0. Output goes to the log.
bool RunCommand(const std::string& command);

// One resource of a hand-made .res file: type and name as ordinals, or as
// strings when the string is not empty.
struct ResEntry {
  uint16_t type = 5;  // RT_DIALOG
  uint16_t name = 0;
  std::string nameString;
  Bytes data;
};

// A .res file as windres -O res writes it: the empty first entry, then
// each resource's header and data, DWORD aligned.
Bytes MakeRes(const std::vector<ResEntry>& entries);

// A small DIALOG template (DLGTEMPLATE with no items) of the given width;
// extra bytes make it longer.
Bytes SmallDialog(uint16_t width, std::size_t extra = 0);

// A BMP file image of the given size and bit count (8 bits: a 256-entry
// colour table), rows bottom-up.
Bytes MakeBmp(int32_t width, int32_t height, uint16_t bitCount);

// The fields of a BMP file image for MakeBmp; what is left out follows
// from the others as a well-formed file has it.
struct BmpSpec {
  int32_t width = 4, height = 4;
  uint16_t bitCount = 24;
  uint32_t compression = 0;  // BI_RGB
  uint32_t colorsUsed = 0;   // biClrUsed
  int64_t tableEntries = -1; // entries written; -1: colorsUsed, or 2^bits up to 8 bits when 0
  uint32_t gap = 0;          // bytes between the colour table and the pixels
  Bytes rle;                 // the pixel data of BI_RLE8 and BI_RLE4 (biSizeImage is its size)
  int64_t pixelBytes = -1;   // pixel bytes written; -1: as many as the header says
  uint32_t headerSize = 40;
};
Bytes MakeBmp(const BmpSpec& spec);

// A .res with a small template for each of the numbers (all nine when
// left out), written into dir under the name.
void WriteTemplates(const ScratchDir& dir, const std::string& name = "templates.res",
                    const std::vector<uint16_t>& numbers = {0, 1, 2, 3, 4, 5, 6, 7, 8});

// The lines of [Strings6] with every message that a setup can show (5 to
// 30), each with the directive that the program fills in.
std::string SetupMessages();

// The texts that the wizard of every setup shows: the setup title, the
// frame's captions, each page's main text, the finish page's error text
// and the messages (SetupMessages), as [StringsN] sections for
// the groups 0 to 7 whose header the script does not hold.
std::string WizardTexts(const std::string& script = "");

// The script completed at its end with what a setup needs and the script
// leaves out: WizardTexts, and a [Setup] with Templates=templates.res and
// DefaultDir=C:\Test when it has no [Setup] (WriteTemplates makes that file).
std::string Completed(const std::string& script);

// The script of the Example in tools/mksetup/README.md (the first ini
// block); empty when the README cannot be read or has none.
std::string ReadmeExample();

// Runs mksetup in this process with the arguments; returns its exit code,
// what it printed to its error stream in *err (may be null).
int RunTool(const std::vector<std::string>& arguments, std::string* err = nullptr);

// RunTool as a user without root's rights when this process is root's (root
// reads and writes whatever the permissions say): in a child process that
// becomes the user nobody (65534). -1 when the child cannot give up root.
int RunToolUnprivileged(const std::vector<std::string>& arguments, std::string* err = nullptr);

// In a child process: runs the built tool (MKSETUP_PROGRAM) with the
// arguments in its place; never returns.
[[noreturn]] void ExecTool(const std::vector<std::string>& arguments);

// Everything that can be read from fd until its end (or, for a terminal
// whose other side has closed, until the read fails).
std::string ReadUntilEnd(int fd);

// Runs the built tool with its standard streams on a new pseudo-terminal;
// what the terminal received, and its exit code in *exitCode (-1 when it
// did not exit).
std::string RunOnTerminal(const std::vector<std::string>& arguments, int* exitCode);

// Writes the script as setup.ini in dir and builds setup.exe there from
// dir's program.exe with RunTool.
int BuildInDir(const ScratchDir& dir, const std::string& script, std::string* err = nullptr);

// Compiles a small Windows program with the given .rc text (none when
// empty) with the i686 MinGW tools; empty when the tools are missing or
// the build fails.
Bytes BuildMingwProgram(const ScratchDir& dir, const std::string& rc, const std::string& name,
                        const std::string& toolPrefix = "i686-w64-mingw32-");

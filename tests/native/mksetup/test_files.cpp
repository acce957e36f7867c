/*
 * Helpers for the mksetup tests: a scratch folder that is deleted with its object, byte generators
 * that give the same output for the same seed, and builders of small PE, font, .res and BMP files.
 * Scripts are finished by Completed, which adds a [Setup] section and the wizard string groups the
 * script lacks. The tool runs in four ways: in this process (RunTool), as a child without root
 * rights, as an exec'd child (ExecTool, only after fork), or on a pseudo-terminal. Children report
 * through a pipe or terminal that ReadUntilEnd drains before waitpid.
 */
#include "test_files.h"

#include "mksetup/byte_buffer.h"
#include "mksetup/command_line.h"

#include <grp.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

// mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable NUL-terminated copy of the
// pattern rather than the string's own storage; if no folder can be made, the constructor throws.
ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "mksetup-test-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

// Removes the whole tree; failures go into the error code and are not thrown.
ScratchDir::~ScratchDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

fs::path ScratchDir::Write(const std::string& name, const std::string& text) const {
  return Write(name, Bytes(text.begin(), text.end()));
}

// The name may hold subfolders such as "files/a.txt", so the parents are created first; an
// existing file is truncated, a failed write throws, and the full path is returned for use in
// scripts and arguments.
fs::path ScratchDir::Write(const std::string& name, const Bytes& bytes) const {
  fs::path file = path_ / name;
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file;
}

// Lists only the top level, sorted so comparisons do not depend on the order the directory gives.
std::vector<std::string> ScratchDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Reads through istreambuf_iterator, so no byte is skipped or translated; a file that cannot be
// opened throws.
Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The same seed and size always give the same bytes; each byte is the low eight bits of one
// mt19937 draw shifted right by 7.
Bytes NoiseBytes(std::size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (uint8_t& b : bytes) b = uint8_t(random() >> 7);
  return bytes;
}

// The index follows i = i * 7 + 3 and picks words[i % 6]: i = 0, 3, 24, 171 give "setup ", "data
// ", "setup ", "data ". The last word is cut by the resize, so the result is exactly size bytes,
// and size 0 gives an empty result.
Bytes TextBytes(std::size_t size) {
  static const std::string words[] = {"setup ", "file ", "volume ", "data ", "stream ", "record\r\n"};
  Bytes bytes;
  for (std::size_t i = 0; bytes.size() < size; i = i * 7 + 3) {
    const std::string& w = words[i % 6];
    bytes.insert(bytes.end(), w.begin(), w.end());
  }
  bytes.resize(size);
  return bytes;
}

// Noise that starts with "MZ" and has two fixed areas at areaAt and areaAt + 18. The caller must
// give a size of at least areaAt + 28.
Bytes FakeProgram(std::size_t size, std::size_t areaAt, uint32_t seed) {
  Bytes program = NoiseBytes(size, seed);
  // Keep the noise from holding a tag by chance.
  for (uint8_t& b : program)
    if (b == 0x77) b = 0x78;
  // 0x77 was removed above, so the copied areas below hold the only 0x77 bytes in the program.
  program[0] = 'M';
  program[1] = 'Z';
  const uint8_t area[18] = {0x77, 0x77, 0x67, 0x54, 0x29, 0x48, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::copy(std::begin(area), std::end(area), program.begin() + areaAt);
  const uint8_t second[10] = {0x77, 0x77, 1, 2, 3, 4, 5, 6, 7, 8};
  std::copy(std::begin(second), std::end(second), program.begin() + areaAt + 18);
  return program;
}

// Lays out 0x200 bytes of headers: the PE offset at 0x3C points to the signature at 0x40, the COFF
// header follows, and the optional header comes after it. Without exports, that is the whole image
// and the section count is 0. With exports, one section holding the export table is appended at
// file offset 0x200, mapped at RVA 0x1000.
Bytes MakePe(const PeSpec& spec) {
  constexpr std::size_t PeAt = 0x40, Coff = PeAt + 4, Optional = Coff + 20;
  constexpr uint32_t SectionRva = 0x1000, SectionAt = 0x200;
  const uint16_t optionalSize = spec.pe32Plus ? 240 : 224;
  // The data directories start 96 or 112 bytes into the optional header, at 0xB8 or 0xC8; the
  // dword just before them holds their count of 16.
  const std::size_t directories = Optional + (spec.pe32Plus ? 112 : 96);
  Bytes pe(SectionAt, 0);
  pe[0] = 'M';
  pe[1] = 'Z';
  SetU32(pe, 0x3C, PeAt);
  SetU32(pe, PeAt, 0x00004550);
  SetU16(pe, Coff, spec.machine);
  SetU16(pe, Coff + 2, spec.exports.empty() ? 0 : 1);
  SetU16(pe, Coff + 16, optionalSize);
  SetU16(pe, Coff + 18, uint16_t(0x0102 | (spec.dll ? 0x2000 : 0)));  // executable, 32-bit
  SetU16(pe, Optional, spec.pe32Plus ? 0x020B : 0x010B);
  SetU32(pe, directories - 4, 16);
  if (spec.exports.empty()) return pe;

  // The export directory, the addresses, the name table, the ordinals, the names.
  const uint32_t count = uint32_t(spec.exports.size());
  // The export directory takes the first 40 bytes, followed by the function addresses, the name
  // pointers and the 16-bit ordinals; for two exports, names = 48, ordinals = 56 and strings start
  // at 60.
  const uint32_t functions = 40, names = functions + 4 * count, ordinals = names + 4 * count;
  uint32_t strings = ordinals + 2 * count;
  Bytes section(strings, 0);
  SetU32(section, 20, count);
  SetU32(section, 24, count);
  SetU32(section, 28, SectionRva + functions);
  SetU32(section, 32, SectionRva + names);
  SetU32(section, 36, SectionRva + ordinals);
  for (uint32_t i = 0; i < count; ++i) {
    SetU32(section, functions + 4 * i, 0x2000 + 16 * i);
    // Each name pointer is the section's current end, where that name is appended on the next
    // line, so the strings follow the ordinals in export order.
    SetU32(section, names + 4 * i, SectionRva + uint32_t(section.size()));
    SetU16(section, ordinals + 2 * i, uint16_t(i));
    section.insert(section.end(), spec.exports[i].begin(), spec.exports[i].end());
    section.push_back(0);
  }
  // The first data directory is the export directory: it points at the section's RVA and covers
  // its full length.
  SetU32(pe, directories, SectionRva);
  SetU32(pe, directories + 4, uint32_t(section.size()));
  // The section header sits right after the optional header: name, virtual size, RVA, raw size and
  // the raw offset 0x200 where the section is appended.
  const std::size_t table = Optional + optionalSize;
  std::copy_n(".edata", 6, pe.begin() + std::ptrdiff_t(table));
  SetU32(pe, table + 8, uint32_t(section.size()));
  SetU32(pe, table + 12, SectionRva);
  SetU32(pe, table + 16, uint32_t(section.size()));
  SetU32(pe, table + 20, SectionAt);
  pe.insert(pe.end(), section.begin(), section.end());
  return pe;
}

// Big-endian sfnt with one "name" table of one record. The 12-byte offset table plus the 16-byte
// table record make 28, the table's offset. The 6-byte name header plus the 12-byte record make
// 18, the stringOffset, so the name's bytes follow directly and are copied as they are.
Bytes MakeFont(const std::string& fullName) {
  auto put16 = [](Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
  };
  auto put32 = [&](Bytes& b, uint32_t v) {
    put16(b, uint16_t(v >> 16));
    put16(b, uint16_t(v));
  };
  Bytes font;
  put32(font, 0x00010000);  // version
  put16(font, 1);           // numTables
  // searchRange, entrySelector and rangeShift are left zero.
  for (int i = 0; i < 3; ++i) put16(font, 0);
  font.insert(font.end(), {'n', 'a', 'm', 'e'});
  put32(font, 0);                                    // checksum
  put32(font, 28);                                   // offset
  put32(font, uint32_t(18 + fullName.size()));       // length
  put16(font, 0);                                    // format
  put16(font, 1);                                    // count
  put16(font, 18);                                   // stringOffset
  for (uint16_t v : {1, 0, 0, 4}) put16(font, v);    // Macintosh, full name
  put16(font, uint16_t(fullName.size()));
  put16(font, 0);
  font.insert(font.end(), fullName.begin(), fullName.end());
  return font;
}

// Paths come from build definitions; ReadBytes throws if a file is missing.
Bytes RealSetupProgram() { return ReadBytes(MKSETUP_SETUP_EXE); }
Bytes RealSelfRegisteringDll() { return ReadBytes(MKSETUP_SELFREG_DLL); }
Bytes RealPlainDll() { return ReadBytes(MKSETUP_PLAIN_DLL); }
Bytes RealFont() { return ReadBytes(MKSETUP_FONT); }

// Returns the first regular file named name in PATH order, or "" if PATH is unset or nothing
// matches; an error while checking a candidate counts as no match, and the execute bit is not
// checked.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return "";
  std::stringstream directories(path);
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    fs::path candidate = fs::path(directory) / name;
    std::error_code error;
    if (fs::is_regular_file(candidate, error)) return candidate.string();
  }
  return "";
}

// std::system returns the wait status, so true means the shell ran and the command exited with 0.
bool RunCommand(const std::string& command) { return std::system(command.c_str()) == 0; }

namespace {
// Little-endian writers for .res and BMP data, unlike MakeFont's big-endian lambdas.
void Put16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, uint16_t(v));
  Put16(b, uint16_t(v >> 16));
}
// The type is always a number after 0xFFFF; the name is a number after 0xFFFF or the string
// widened char by char to 16 bits plus a 0. With a numeric name, the header is 16 bytes to here
// and 32 in all.
void PutResEntry(Bytes& out, uint16_t type, uint16_t name, const std::string& nameString,
                 const Bytes& data) {
  Bytes header;
  Put32(header, uint32_t(data.size()));
  Put32(header, 0);  // header size, set below
  Put16(header, 0xFFFF);
  Put16(header, type);
  if (nameString.empty()) {
    Put16(header, 0xFFFF);
    Put16(header, name);
  } else {
    for (char c : nameString) Put16(header, uint16_t(c));
    Put16(header, 0);
  }
  while (header.size() % 4) header.push_back(0);
  Put32(header, 0);       // DataVersion
  Put16(header, 0x1030);  // MemoryFlags
  Put16(header, 0x0409);  // LanguageId
  Put32(header, 0);       // Version
  Put32(header, 0);       // Characteristics
  uint32_t size = uint32_t(header.size());
  // The header size is known only now, so it is patched into bytes 4 to 7.
  for (int i = 0; i < 4; ++i) header[4 + i] = uint8_t(size >> (8 * i));
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), data.begin(), data.end());
  while (out.size() % 4) out.push_back(0);
}
}  // namespace

// Starts with the empty entry of type 0 and name 0 that a .res file begins with.
Bytes MakeRes(const std::vector<ResEntry>& entries) {
  Bytes out;
  PutResEntry(out, 0, 0, "", Bytes());
  for (const ResEntry& e : entries) PutResEntry(out, e.type, e.name, e.nameString, e.data);
  return out;
}

// A dialog template with no controls, its width as given and a height of 50; extra zero bytes make
// it longer without changing its fields.
Bytes SmallDialog(uint16_t width, std::size_t extra) {
  Bytes d;
  Put32(d, 0x80C80000);  // style: WS_POPUP | WS_CAPTION | WS_SYSMENU
  Put32(d, 0);           // extended style
  Put16(d, 0);           // no items
  Put16(d, 0);           // x
  Put16(d, 0);           // y
  Put16(d, width);
  Put16(d, 50);          // height
  Put16(d, 0);           // no menu
  Put16(d, 0);           // default class
  Put16(d, 0);           // no title
  d.resize(d.size() + extra, 0);
  return d;
}

Bytes MakeBmp(int32_t width, int32_t height, uint16_t bitCount) {
  BmpSpec spec;
  spec.width = width;
  spec.height = height;
  spec.bitCount = bitCount;
  return MakeBmp(spec);
}

Bytes MakeBmp(const BmpSpec& spec) {
  // An explicit tableEntries wins; otherwise colorsUsed is used when set or when more than 8 bits
  // per pixel, else 2^bitCount. For example, 8 bits with no colorsUsed gives 256 entries, a
  // 1024-byte table.
  uint64_t entries = spec.tableEntries >= 0 ? uint64_t(spec.tableEntries)
                     : spec.colorsUsed || spec.bitCount > 8 ? spec.colorsUsed
                                                            : uint64_t(1) << spec.bitCount;
  uint32_t table = uint32_t(entries * 4);
  // Rows are rounded up to 4 bytes: width 120 at 8 bits gives (960 + 31) / 32 * 4 = 120.
  uint64_t rowSize = (uint64_t(uint32_t(spec.width)) * spec.bitCount + 31) / 32 * 4;
  uint64_t headerBits = spec.compression == 0 ? rowSize * uint32_t(std::abs(spec.height)) : spec.rle.size();
  // pixelBytes sets how many pixel bytes are written, while the header still states the computed
  // image size; MakeBmp(120, 240, 8) states 28800.
  uint32_t bits = uint32_t(spec.pixelBytes >= 0 ? uint64_t(spec.pixelBytes) : headerBits);
  // 54 is the 14-byte file header plus a 40-byte info header; the gap sits between the table and
  // the pixels.
  uint32_t offBits = 54 + table + spec.gap;
  Bytes b;
  b.push_back('B');
  b.push_back('M');
  Put32(b, offBits + bits);
  Put32(b, 0);
  Put32(b, offBits);
  Put32(b, spec.headerSize);
  Put32(b, uint32_t(spec.width));
  Put32(b, uint32_t(spec.height));
  Put16(b, 1);
  Put16(b, spec.bitCount);
  Put32(b, spec.compression);
  Put32(b, uint32_t(headerBits));
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, spec.colorsUsed);
  Put32(b, 0);
  for (uint32_t i = 0; i < table / 4; ++i) Put32(b, i * 0x010101u);
  b.resize(b.size() + spec.gap, 0xEE);
  // Noise with seed 5, or the RLE data, cut or zero-padded to the written size.
  Bytes pixels = spec.rle.empty() ? NoiseBytes(bits, 5) : spec.rle;
  pixels.resize(bits);
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

// One dialog resource of type 5 per number, each with width 100 + number so the templates differ.
void WriteTemplates(const ScratchDir& dir, const std::string& name,
                    const std::vector<uint16_t>& numbers) {
  std::vector<ResEntry> entries;
  for (uint16_t number : numbers) entries.push_back({5, number, "", SmallDialog(uint16_t(100 + number))});
  dir.Write(name, MakeRes(entries));
}

std::string SetupMessages() {
  return "5=Cannot create the folder\n6=Create the folder?\n7=Replace read-only files?\n"
         "8=Cannot install here\n9=%s cannot be written\n11=Too little space. Go on?\n"
         "13=Stop the installation?\n14=Cancel the setup?\n15=Cancelled\n"
         "16=Cannot open %s\n17=Cannot create %s\n21=%s is damaged\n22=%s is in use\n"
         "28=Insert disk %d\n30=%s is in another language. Replace it?\n";
}

// Adds groups 0 to 7 only when the script has no header of that group, so the script's own groups
// win; group 1 is empty and adds nothing.
std::string WizardTexts(const std::string& script) {
  const std::string groups[] = {
      "[Strings0]\n1=Welcome\n",      "",
      "[Strings2]\n1=Choose a folder\n", "[Strings3]\n1=Ready to install\n",
      "[Strings4]\n1=Installing\n",   "[Strings5]\n1=Done\n4=Failed: %s\n",
      "[Strings6]\n0=Test Setup\n" + SetupMessages(),
      "[Strings7]\n0=Back\n1=Next\n2=Cancel\n"};
  std::string texts;
  for (int group = 0; group < 8; ++group)
    if (script.find("[Strings" + std::to_string(group) + "]") == std::string::npos)
      texts += groups[group];
  return texts;
}

// A final newline is ensured so appended sections start on their own line; [Setup] is added only
// when absent, and the wizard texts are checked against the caller's script.
std::string Completed(const std::string& script) {
  std::string text = script;
  if (!text.empty() && text.back() != '\n') text += '\n';
  if (text.find("[Setup]") == std::string::npos)
    text += "[Setup]\nTemplates=templates.res\nDefaultDir=C:\\Test\n";
  return text + WizardTexts(script);
}

// Returns the text between the first "```ini\n" (7 characters) and the next "```", or "" when
// either marker or the file is missing.
std::string ReadmeExample() {
  std::ifstream in(MKSETUP_README);
  std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t start = readme.find("```ini\n");
  if (start == std::string::npos) return "";
  start += 7;
  std::size_t end = readme.find("```", start);
  if (end == std::string::npos) return "";
  return readme.substr(start, end - start);
}

// Runs the tool in this process; standard output is discarded and the error text is stored only
// when err is given.
int RunTool(const std::vector<std::string>& arguments, std::string* err) {
  std::ostringstream out, errors;
  int code = RunMkSetup(arguments, out, errors);
  if (err != nullptr) *err = errors.str();
  return code;
}

// When not root, this runs in process. As root, a forked child drops its rights and runs the tool,
// while the parent drains the pipe and then waits. Exit code 255 marks a failed drop and becomes
// -1, so a tool exit of 255 also reads as -1.
int RunToolUnprivileged(const std::vector<std::string>& arguments, std::string* err) {
  if (geteuid() != 0) return RunTool(arguments, err);
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const uid_t nobody = 65534;
    // Groups and group id must be dropped before the user id, because after setuid the child can
    // no longer change them.
    if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(255);
    std::string errors;
    int code = RunTool(arguments, &errors);
    // Loops because write may take only part of the text.
    for (std::size_t at = 0; at < errors.size();) {
      ssize_t written = write(pipeEnds[1], errors.data() + at, errors.size() - at);
      if (written <= 0) break;
      at += std::size_t(written);
    }
    _exit(code);
  }
  close(pipeEnds[1]);
  // Reading to the end before waitpid keeps a child with long error text from blocking on a full
  // pipe.
  std::string errors = ReadUntilEnd(pipeEnds[0]);
  close(pipeEnds[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  if (err != nullptr) *err = errors;
  return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

// Only for a forked child: on success it never returns, and if execv fails the child exits with
// 127.
void ExecTool(const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(MKSETUP_PROGRAM)};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(MKSETUP_PROGRAM, argv.data());
  _exit(127);
}

// Retries on EINTR; any other error ends the read like end of file.
std::string ReadUntilEnd(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) text.append(buffer, std::size_t(n));
    else if (n < 0 && errno == EINTR) continue;
    else return text;  // the end, or EIO once a terminal's other side has closed
  }
}

// forkpty gives the child a pseudo-terminal as its standard streams, so the tool sees a terminal
// and "\n" arrives as "\r\n" under default line settings. The exit code stays -1 if the fork fails
// or the child does not exit normally.
std::string RunOnTerminal(const std::vector<std::string>& arguments, int* exitCode) {
  *exitCode = -1;
  int terminal = -1;
  pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) ExecTool(arguments);
  if (child < 0) return "";
  std::string output = ReadUntilEnd(terminal);
  close(terminal);
  int status = 0;
  if (waitpid(child, &status, 0) == child && WIFEXITED(status)) *exitCode = WEXITSTATUS(status);
  return output;
}

// The caller must already have written program.exe into dir; the output is dir/setup.exe.
int BuildInDir(const ScratchDir& dir, const std::string& script, std::string* err) {
  dir.Write("setup.ini", script);
  return RunTool({(dir / "setup.ini").string(), (dir / "program.exe").string(),
                  (dir / "setup.exe").string()},
                 err);
}

// Returns empty bytes when gcc or windres is not on PATH or any command fails, so callers can tell
// that no program was made. The resource script is compiled to a COFF object and linked only when
// rc is not empty.
Bytes BuildMingwProgram(const ScratchDir& dir, const std::string& rc, const std::string& name,
                        const std::string& toolPrefix) {
  std::string gcc = FindOnPath(toolPrefix + "gcc");
  std::string windres = FindOnPath(toolPrefix + "windres");
  if (gcc.empty() || windres.empty()) return Bytes();
  fs::path main = dir.Write(name + ".c", "int main(void) { return 0; }\n");
  std::string command = gcc + " -o " + (dir / name).string() + " " + main.string();
  if (!rc.empty()) {
    fs::path rcFile = dir.Write(name + ".rc", rc);
    std::string object = (dir / (name + ".o")).string();
    if (!RunCommand(windres + " -O coff -i " + rcFile.string() + " -o " + object)) return Bytes();
    command += " " + object;
  }
  if (!RunCommand(command)) return Bytes();
  return ReadBytes(dir / name);
}

#include "mksetup/marked_files.h"

#include <cstring>
#include <string>

#include "install/font_name.h"
#include "mksetup/build_error.h"
#include "mksetup/pe_image.h"
#include "mksetup/script_parser.h"
#include "package/file_list.h"

namespace {

// The font file in memory, read by the program's own reader.
class MemoryFont : public FontBytes {
 public:
  explicit MemoryFont(const ByteView& bytes) : bytes_(bytes) {}
  uint32_t Length() override { return uint32_t(bytes_.size()); }
  int ReadAt(uint32_t offset, void* buffer, uint32_t count) override {
    if (offset > bytes_.size() || count > bytes_.size() - offset) return 0;
    std::memcpy(buffer, bytes_.data() + offset, count);
    return 1;
  }

 private:
  ByteView bytes_;
};

bool HasFontName(const ByteView& content) {
  MemoryFont font(content);
  FontFullName name;
  ReadFontFullName(font, &name);
  return name.kind != FontNameNone;
}

// What keeps the file from being a module that registers itself; empty
// when it is one.
std::string ModuleProblem(const ByteView& file) {
  PeImage image;
  std::string problem = Win32ImageProblem(file, PeRole::Dll, &image);
  if (!problem.empty()) return problem;
  if (!ExportsName(file, image, "DllRegisterServer")) return "does not export DllRegisterServer";
  return "";
}

// What keeps the file from being a 32-bit Windows program; empty when it is
// one.
std::string ProgramProblem(const ByteView& content) {
  PeImage image;
  return Win32ImageProblem(content, PeRole::Program, &image);
}

// What keeps the file from being started by WinExec; empty when it starts.
// A file with a PE header must be a 32-bit program; any other file that
// begins with MZ is a DOS or 16-bit Windows (NE, LE) program, which the
// 32-bit Windows versions start; a .bat, .cmd or .com file is known by its
// destination's extension.
std::string RunProblem(const ByteView& file, const std::string& extension) {
  if (HasPeSignature(file)) return ProgramProblem(file);
  uint16_t mz;
  if ((file.U16(0, &mz) && mz == 0x5A4D) || extension == ".bat" || extension == ".cmd" ||
      extension == ".com")
    return "";
  return "is neither a program (it does not begin with MZ) nor a .bat, .cmd or .com file";
}

// The extension of the last part of the destination, in lower case.
std::string DestinationExtension(const std::string& destination) {
  std::size_t part = destination.find_last_of("\\/");
  std::string name = part == std::string::npos ? destination : destination.substr(part + 1);
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? "" : LowerCase(name.substr(dot));
}

}  // namespace

void CheckMarkedFile(const SetupScript& script, const FileEntry& f, const ByteView& content) {
  auto fail = [&](const std::string& problem) {
    throw BuildError(Located(script.fileName, f.source.line,
                             f.source.key + ": '" + f.source.path.string() + "' " + problem));
  };
  if (f.destinationKind == DestFontsDir && !HasFontName(content))
    fail(
        "is not a font whose name the setup can read (it reads the full name of a single "
        "TrueType or OpenType file only, not of a .ttc collection or a .fon file), but "
        "Kind=fonts installs it as one: the setup would copy it into the fonts folder and at "
        "most load it for this session (AddFontResource), but register no font, so it would be "
        "gone after a restart");
  if (f.registration == RegistrationModule) {
    std::string problem = ModuleProblem(content);
    if (!problem.empty())
      fail(problem +
           ", but Registration=module registers it through its DllRegisterServer: "
           "the setup would not register it; name a 32-bit DLL that exports DllRegisterServer");
  }
  if (f.registration == RegistrationScreenSaver) {
    std::string problem = ProgramProblem(content);
    if (!problem.empty())
      fail(problem +
           ", but Registration=screensaver makes it the screen saver: Windows would not start it");
  }
  if (f.recordFlags & FileIsUninstaller) {
    std::string problem = ProgramProblem(content);
    if (!problem.empty())
      fail(problem +
           ", but Uninstaller=yes makes it the uninstaller: the uninstall entry would not start it");
  }
  if (f.finalRole == RoleRunProgram) {
    std::string problem = RunProblem(content, DestinationExtension(f.destinationName));
    if (!problem.empty())
      fail(problem + ", but Role=run starts it after the installation: WinExec would not start it");
  }
}

bool HasContentMarks(const FileEntry& f) {
  return f.destinationKind == DestFontsDir || f.registration == RegistrationModule ||
         f.registration == RegistrationScreenSaver || (f.recordFlags & FileIsUninstaller) ||
         f.finalRole == RoleRunProgram;
}

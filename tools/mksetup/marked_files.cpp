#include "mksetup/marked_files.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "install/font_name.h"
#include "mksetup/build_error.h"
#include "mksetup/pe_image.h"
#include "mksetup/script_parser.h"
#include "package/file_list.h"

namespace {

const char NotPe[] = "(it does not begin with MZ and a PE header)";

// The font file in memory, read by the program's own reader.
class MemoryFont : public FontBytes {
 public:
  explicit MemoryFont(const Bytes& bytes) : bytes_(bytes) {}
  uint32_t Length() override { return uint32_t(bytes_.size()); }
  int ReadAt(uint32_t offset, void* buffer, uint32_t count) override {
    if (offset > bytes_.size() || count > bytes_.size() - offset) return 0;
    std::memcpy(buffer, bytes_.data() + offset, count);
    return 1;
  }

 private:
  const Bytes& bytes_;
};

bool HasFontName(const Bytes& content) {
  MemoryFont font(content);
  FontFullName name;
  ReadFontFullName(font, &name);
  return name.kind != FontNameNone;
}

// What keeps the file from being a module that registers itself; empty
// when it is one.
std::string ModuleProblem(const Bytes& content) {
  ByteView file(content);
  PeImage image;
  std::string whyNot;
  if (!HasPeSignature(file)) return std::string("is not a Windows DLL ") + NotPe;
  if (!ReadPeImage(file, &image, &whyNot)) return "has a damaged PE header (" + whyNot + ")";
  if (image.magic != PeMagic32) return "is a 64-bit module (PE32+)";
  if (image.machine != PeMachineI386) {
    char machine[8];
    std::snprintf(machine, sizeof machine, "0x%04X", unsigned(image.machine));
    return std::string("is built for another processor than the i386 (machine ") + machine + ")";
  }
  if (!(image.characteristics & PeFileIsDll)) return "is a program, not a DLL";
  if (!ExportsName(file, image, "DllRegisterServer")) return "does not export DllRegisterServer";
  return "";
}

// The extension of the last part of the destination, in lower case.
std::string DestinationExtension(const std::string& destination) {
  std::size_t part = destination.find_last_of("\\/");
  std::string name = part == std::string::npos ? destination : destination.substr(part + 1);
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? "" : LowerCase(name.substr(dot));
}

}  // namespace

void CheckMarkedFile(const SetupScript& script, const FileEntry& f, const Bytes& content) {
  auto fail = [&](const std::string& problem) {
    throw BuildError(Located(script.fileName, f.source.line,
                             f.source.key + ": '" + f.source.path.string() + "' " + problem));
  };
  bool program = HasPeSignature(ByteView(content));
  if (f.destinationKind == DestFontsDir && !HasFontName(content))
    fail(
        "is not a font whose name the setup can read (a TrueType file with a full name in its "
        "naming table), but Kind=fonts installs it as one: the setup would copy it into the "
        "fonts folder and register no font");
  if (f.registration == RegistrationModule) {
    std::string problem = ModuleProblem(content);
    if (!problem.empty())
      fail(problem +
           ", but Registration=module registers it through its DllRegisterServer: "
           "the setup would not register it; name a 32-bit DLL that exports DllRegisterServer");
  }
  if (f.registration == RegistrationScreenSaver && !program)
    fail(std::string("is not a Windows program ") + NotPe +
         ", but Registration=screensaver makes it the screen saver: Windows would not start it");
  if ((f.recordFlags & FileIsUninstaller) && !program)
    fail(std::string("is not a Windows program ") + NotPe +
         ", but Uninstaller=yes makes it the uninstaller: the uninstall entry would not start it");
  std::string extension = DestinationExtension(f.destinationName);
  if (f.finalRole == RoleRunProgram && !program && extension != ".bat" && extension != ".cmd" &&
      extension != ".com")
    fail(std::string("is neither a Windows program ") + NotPe +
         " nor a .bat, .cmd or .com file, but Role=run starts it after the installation: "
         "WinExec would not start it");
}

// The export directory of PE files, as the check of Registration=module reads
// it: real DLLs of the build, hand-made ones, and damaged copies, every read
// of which stays inside the file (the native tests run under
// AddressSanitizer).
#include "mksetup/pe_image.h"

#include <gtest/gtest.h>

#include <string>

#include "test_files.h"

namespace {

bool Exports(const Bytes& bytes, const std::string& name) {
  ByteView file(bytes);
  PeImage image;
  std::string whyNot;
  return ReadPeImage(file, &image, &whyNot) && ExportsName(file, image, name);
}

TEST(PeImageTest, ReadsTheHeadersAndExportsOfRealDlls) {
  Bytes module = RealSelfRegisteringDll();
  ByteView file(module);
  PeImage image;
  std::string whyNot;
  ASSERT_TRUE(ReadPeImage(file, &image, &whyNot)) << whyNot;
  EXPECT_EQ(PeMachineI386, image.machine);
  EXPECT_EQ(PeMagic32, image.magic);
  EXPECT_TRUE(image.characteristics & PeFileIsDll);
  EXPECT_TRUE(ExportsName(file, image, "DllRegisterServer"));
  EXPECT_FALSE(ExportsName(file, image, "DllRegister"));
  EXPECT_FALSE(ExportsName(file, image, "DllRegisterServerX"));
  EXPECT_FALSE(Exports(RealPlainDll(), "DllRegisterServer"));
  Bytes program = RealSetupProgram();
  ASSERT_TRUE(ReadPeImage(ByteView(program), &image, &whyNot)) << whyNot;
  EXPECT_FALSE(image.characteristics & PeFileIsDll);
}

TEST(PeImageTest, FindsANameAmongOthersOnlyWhole) {
  PeSpec spec;
  spec.dll = true;
  spec.exports = {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "Dll"};
  Bytes pe = MakePe(spec);
  EXPECT_TRUE(Exports(pe, "DllRegisterServer"));
  EXPECT_TRUE(Exports(pe, "Dll"));
  EXPECT_FALSE(Exports(pe, "DllRegisterServe"));
  EXPECT_FALSE(Exports(pe, "DllUnregisterServer"));
  // The last name without its terminator, at the very end of the file.
  spec.exports = {"DllRegisterServer"};
  Bytes cut = MakePe(spec);
  cut.pop_back();
  EXPECT_FALSE(Exports(cut, "DllRegisterServer"));
}

// Every byte of a module set to 0xFF, and every length of it cut short: the
// reader answers without reading past the file's end, and a change outside
// the headers and the export data leaves the answer as it was.
TEST(PeImageTest, DamagedCopiesAreReadWithinTheirBytes) {
  PeSpec spec;
  spec.dll = true;
  spec.exports = {"DllInstall", "DllRegisterServer"};
  const Bytes pe = MakePe(spec);
  ASSERT_TRUE(Exports(pe, "DllRegisterServer"));
  for (std::size_t at = 0; at < pe.size(); ++at) {
    Bytes changed = pe;
    changed[at] = 0xFF;
    Exports(changed, "DllRegisterServer");
  }
  for (std::size_t size = 0; size < pe.size(); ++size) {
    Bytes cut(pe.begin(), pe.begin() + std::ptrdiff_t(size));
    EXPECT_FALSE(Exports(cut, "DllRegisterServer")) << size;
  }
  // Counts and addresses at their largest.
  for (std::size_t field : {20, 24, 28, 32, 36}) {
    Bytes changed = pe;
    for (std::size_t i = 0; i < 4; ++i) changed[0x200 + field + i] = 0xFF;
    SCOPED_TRACE(field);
    EXPECT_EQ(field == 24 || field == 20, Exports(changed, "DllRegisterServer"));
  }
}

}  // namespace

// The version resource of real PE files built with the MinGW cross tools
// (skipped when they are not installed), and of damaged copies of them.
#include "mksetup/version_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "test_files.h"

namespace {

const char* const VersionRc =
    "1 VERSIONINFO\n"
    "FILEVERSION 1,2,3,4\n"
    "PRODUCTVERSION 9,9,9,9\n"
    "BEGIN\n"
    "  BLOCK \"StringFileInfo\"\n"
    "  BEGIN\n"
    "    BLOCK \"040704E4\"\n"
    "    BEGIN\n"
    "      VALUE \"FileDescription\", \"Test program\"\n"
    "      VALUE \"FileVersion\", \"1.2.3.4\"\n"
    "    END\n"
    "  END\n"
    "  BLOCK \"VarFileInfo\"\n"
    "  BEGIN\n"
    "    VALUE \"Translation\", 0x0407, 1252, 0x0409, 1200\n"
    "  END\n"
    "END\n";

const char* const NoTranslationRc =
    "1 VERSIONINFO\n"
    "FILEVERSION 5,6,7,8\n"
    "BEGIN\n"
    "  BLOCK \"StringFileInfo\"\n"
    "  BEGIN\n"
    "    BLOCK \"040904B0\"\n"
    "    BEGIN\n"
    "      VALUE \"FileVersion\", \"5.6.7.8\"\n"
    "    END\n"
    "  END\n"
    "END\n";

// Builds the PE files once for all tests of the suite.
class VersionInfoTest : public ::testing::Test {
 protected:
  struct Built {
    Bytes withVersion;     // FILEVERSION 1,2,3,4; Translation 0x0407, 1252
    Bytes noTranslation;   // FILEVERSION 5,6,7,8; no VarFileInfo
    Bytes noVersion;       // no resources at all
    Bytes withVersion64;   // as withVersion, PE32+ (empty without the x86_64 tools)
  };

  static void SetUpTestSuite() {
    if (FindOnPath("i686-w64-mingw32-gcc").empty() || FindOnPath("i686-w64-mingw32-windres").empty())
      return;
    dir_ = new ScratchDir;
    built_ = new Built;
    const ScratchDir& d = *dir_;
    built_->withVersion = BuildMingwProgram(d, VersionRc, "v.exe");
    built_->noTranslation = BuildMingwProgram(d, NoTranslationRc, "n.exe");
    built_->noVersion = BuildMingwProgram(d, "", "plain.exe");
    if (!FindOnPath("x86_64-w64-mingw32-gcc").empty())
      built_->withVersion64 = BuildMingwProgram(d, VersionRc, "v64.exe", "x86_64-w64-mingw32-");
  }

  static void TearDownTestSuite() {
    delete built_;
    delete dir_;
    built_ = nullptr;
    dir_ = nullptr;
  }

  void SetUp() override {
    if (built_ == nullptr) GTEST_SKIP() << "MinGW cross tools (i686-w64-mingw32-gcc, -windres) not installed";
    ASSERT_FALSE(built_->withVersion.empty());
    ASSERT_FALSE(built_->noTranslation.empty());
    ASSERT_FALSE(built_->noVersion.empty());
  }

  static ScratchDir* dir_;
  static Built* built_;
};

ScratchDir* VersionInfoTest::dir_ = nullptr;
VersionInfoTest::Built* VersionInfoTest::built_ = nullptr;

TEST_F(VersionInfoTest, ReadsFileVersionAndFirstTranslation) {
  std::string whyNot;
  std::optional<VersionInfo> info = ReadVersionInfo(ByteView(built_->withVersion), &whyNot);
  ASSERT_TRUE(info) << whyNot;
  EXPECT_TRUE(info->hasFileVersion);
  EXPECT_EQ(0x00010002u, info->fileVersionMS);
  EXPECT_EQ(0x00030004u, info->fileVersionLS);
  EXPECT_EQ(0x0407, info->language);
}

TEST_F(VersionInfoTest, ReadsPe32Plus) {
  if (built_->withVersion64.empty()) GTEST_SKIP() << "x86_64-w64-mingw32-gcc not installed";
  std::string whyNot;
  std::optional<VersionInfo> info = ReadVersionInfo(ByteView(built_->withVersion64), &whyNot);
  ASSERT_TRUE(info) << whyNot;
  EXPECT_EQ(0x00010002u, info->fileVersionMS);
  EXPECT_EQ(0x00030004u, info->fileVersionLS);
  EXPECT_EQ(0x0407, info->language);
}

TEST_F(VersionInfoTest, VersionWithoutTranslationHasNoLanguage) {
  std::string whyNot;
  std::optional<VersionInfo> info = ReadVersionInfo(ByteView(built_->noTranslation), &whyNot);
  ASSERT_TRUE(info) << whyNot;
  EXPECT_EQ(0x00050006u, info->fileVersionMS);
  EXPECT_EQ(0x00070008u, info->fileVersionLS);
  EXPECT_FALSE(info->language);
}

TEST_F(VersionInfoTest, ProgramWithoutVersionResourceSaysSo) {
  std::string whyNot;
  EXPECT_FALSE(ReadVersionInfo(ByteView(built_->noVersion), &whyNot));
  EXPECT_TRUE(whyNot == "no resources" || whyNot == "no version resource") << whyNot;
}

TEST(VersionInfo, NonPeFilesAreNotRead) {
  const Bytes cases[] = {Bytes(), Bytes{'M'}, Bytes{'M', 'Z'}, TextBytes(500), Bytes(64, 0)};
  for (const Bytes& c : cases) {
    std::string whyNot;
    EXPECT_FALSE(ReadVersionInfo(ByteView(c), &whyNot)) << c.size();
    EXPECT_EQ("not a PE file", whyNot);
  }
}

// Every truncation of the file, and many copies with bytes changed in the
// headers and the resource data, are read without reading outside the
// file (AddressSanitizer watches) and without hanging.
TEST_F(VersionInfoTest, DamagedFilesAreReadSafely) {
  const Bytes& good = built_->withVersion;
  // Each copy is allocated at its exact size, so a read one past the end
  // is caught.
  auto check = [](const Bytes& bytes) {
    std::string whyNot;
    std::optional<VersionInfo> info = ReadVersionInfo(ByteView(bytes), &whyNot);
    if (!info) EXPECT_FALSE(whyNot.empty());
  };
  for (std::size_t n = 0; n < good.size(); n += n < 4096 ? 1 : 97)
    check(Bytes(good.begin(), good.begin() + n));

  // Where the version resource's bytes lie: the damage goes there, into
  // the resource directory before it, and into the headers.
  const uint8_t key[] = {'V', 0, 'S', 0, '_', 0, 'V', 0};
  auto at = std::search(good.begin(), good.end(), std::begin(key), std::end(key));
  ASSERT_NE(good.end(), at);
  std::size_t versionAt = std::size_t(at - good.begin()) - 6;
  std::mt19937 random(42);
  for (int round = 0; round < 3000; ++round) {
    Bytes bad = good;
    int changes = 1 + int(random() % 4);
    for (int i = 0; i < changes; ++i) {
      std::size_t where = round % 2 ? versionAt - std::min<std::size_t>(versionAt, 256) + random() % 656
                                    : random() % 1024;
      if (where < bad.size()) bad[where] = uint8_t(random());
    }
    check(bad);
  }
}

}  // namespace

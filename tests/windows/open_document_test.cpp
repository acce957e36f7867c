// Opening the installed document and web addresses under Wine: the shell's
// open verb, the registry's open command when the shell cannot open the
// target, and the reading of registry default values. File classes are
// registered under HKEY_CLASSES_ROOT with open_recorder.exe as their open
// command, which writes down the arguments it receives.
#include "wizard/open_document.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/install_state.h"
#include "base/path_buffers.h"
#include "base/paths.h"
#include "open_recorder.h"
#include "package/file_list.h"
#include "setup_data_fixture.h"
#include "support/registry.h"
#include "support/scratch_dir.h"
#include "wizard/open_command.h"

namespace {

using openrecorder::OpenedWith;
using openrecorder::RegisteredClass;
using testsupport::ScratchDir;

// Names of this test's own, removed again after each test.
const char Extension[] = ".qltestod";
const char FileClass[] = "QuenlatTest.OpenDocument";
const char ValueKey[] = "Software\\QuenlatTest\\OpenDocument";

class OpenDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1, AllocatePathBuffers());
    ASSERT_TRUE(recorder_.Ok()) << recorder_.Path();
    DocumentRecord = nullptr;
  }
  void TearDown() override {
    EXPECT_TRUE(recorder_.WaitUntilIdle());
    DocumentRecord = nullptr;
    testsupport::FreeLoadedData();
    FreePathBuffers();
    testsupport::DeleteRegTree(HKEY_CURRENT_USER, ValueKey);
  }

  // A fresh record file for the next opening.
  std::string NextRecord() { return dir_ / ("record " + std::to_string(++records_) + ".txt"); }

  ScratchDir dir_;
  openrecorder::Recorder recorder_{dir_.Path()};
  int records_ = 0;
};

// --------------------------------------------------------------- the registry

TEST_F(OpenDocument, ReadRegistryDefaultReadsTheDefaultValue) {
  ASSERT_TRUE(testsupport::WriteRegString(HKEY_CURRENT_USER, ValueKey, "", "QuenlatTest.Class"));
  char out[RegistryValueSize];
  EXPECT_EQ(ERROR_SUCCESS, ReadRegistryDefault(HKEY_CURRENT_USER, ValueKey, out));
  EXPECT_STREQ("QuenlatTest.Class", out);
  EXPECT_EQ(ERROR_FILE_NOT_FOUND,
            ReadRegistryDefault(HKEY_CURRENT_USER, "Software\\QuenlatTest\\NoSuchKey", out));
}

TEST_F(OpenDocument, ReadRegistryDefaultOfAKeyWithoutDefaultValueIsEmpty) {
  ASSERT_TRUE(testsupport::WriteRegString(HKEY_CURRENT_USER, ValueKey, "named", "x"));
  char out[RegistryValueSize];
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(ERROR_SUCCESS, ReadRegistryDefault(HKEY_CURRENT_USER, ValueKey, out));
  EXPECT_STREQ("", out);
}

// Values at the buffer's edge; the bytes behind the 260-byte buffer stay.
TEST_F(OpenDocument, ReadRegistryDefaultStaysInsideItsBuffer) {
  const struct {
    const char* what;
    std::string value;
    bool terminated;  // stored with its terminator
    LONG error;
    std::string read;
  } cases[] = {
      {"259 characters fit", std::string(259, 'a'), true, ERROR_SUCCESS, std::string(259, 'a')},
      {"260 characters do not", std::string(260, 'b'), true, ERROR_MORE_DATA, ""},
      {"259 bytes without terminator are read terminated", std::string(259, 'c'), false,
       ERROR_SUCCESS, std::string(259, 'c')},
      // The system counts the terminator that it adds: too long, and the
      // buffer stays terminated all the same.
      {"260 bytes without terminator do not fit", std::string(260, 'd'), false, ERROR_MORE_DATA,
       ""},
  };
  for (const auto& c : cases) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, ValueKey, 0, nullptr, 0,
                                             KEY_WRITE, nullptr, &key, nullptr));
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(c.value.c_str()),
                             DWORD(c.value.size() + (c.terminated ? 1 : 0))));
    RegCloseKey(key);
    char buffer[RegistryValueSize + 4];
    std::memset(buffer, 'S', sizeof buffer);
    LONG error = ReadRegistryDefault(HKEY_CURRENT_USER, ValueKey, buffer);
    EXPECT_EQ(c.error, error) << c.what;
    if (error == ERROR_SUCCESS) {
      EXPECT_EQ(c.read, std::string(buffer)) << c.what;
    }
    EXPECT_EQ('\0', buffer[RegistryValueSize - 1]) << c.what;
    EXPECT_EQ(std::string(4, 'S'), std::string(buffer + RegistryValueSize, 4)) << c.what;
  }
}

// ------------------------------------------- the registry's open command

// A target the shell cannot open (no such file, or an address of an
// unknown scheme): the open command of the extension's class runs, with the
// target as its one argument whatever the command's placeholder looks like.
TEST_F(OpenDocument, WhenTheShellCannotOpenTheClassCommandGetsTheTarget) {
  const std::string missing = dir_ / "no such folder\\read me.txt";
  const struct {
    const char* what;
    const char* tail;  // of the registered command, behind the recorder and its record
    std::string target;
    std::string prefix;  // of the argument, from the command, before the target
  } cases[] = {
      {"placeholder in quotes, the rest dropped", "\"%1\" /extra", missing, ""},
      {"bare placeholder", "%1", missing, ""},
      {"no placeholder", "", missing, ""},
      {"placeholder within the command's open quote", "\"/open=%1.bak\" /x", missing, "/open="},
      {"a target holding placeholders of its own", "\"%1\"",
       dir_ / "100%1 and %2\\%1 read me.txt", ""},
      {"an address of an unknown scheme", "\"%1\"", "quenlat-test:page one?a=1&b=%1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string record = NextRecord();
    RegisteredClass registered(Extension, FileClass, recorder_.Command(record, c.tail));
    ASSERT_TRUE(registered.Ok());
    OpenWithAssociation(c.target.c_str(), Extension);
    EXPECT_TRUE(OpenedWith(record, {c.prefix + c.target}));
    EXPECT_TRUE(recorder_.WaitUntilIdle());
  }
}

TEST_F(OpenDocument, NothingRunsWithoutAUsableAssociation) {
  const std::string missing = dir_ / "no such folder\\read me.txt";
  const std::string record = NextRecord();
  const std::string command = recorder_.Command(record, "\"%1\"");
  // No extension key.
  OpenWithAssociation(missing.c_str(), Extension);
  EXPECT_FALSE(recorder_.Started(record));
  {
    // An extension whose class has no open command.
    RegisteredClass registered(Extension, FileClass, command);
    ASSERT_TRUE(testsupport::DeleteRegTree(HKEY_CLASSES_ROOT, std::string(FileClass) + "\\shell"));
    OpenWithAssociation(missing.c_str(), Extension);
    EXPECT_FALSE(recorder_.Started(record));
  }
  {
    // A target holding a double quote could add arguments of its own.
    RegisteredClass registered(Extension, FileClass, command);
    OpenWithAssociation("quenlat-test:a\" \"/evil", Extension);
    EXPECT_FALSE(recorder_.Started(record));
  }
  {
    // A registered command of 260 characters or more is not read.
    RegisteredClass registered(Extension, FileClass, command + std::string(260, ' '));
    OpenWithAssociation(missing.c_str(), Extension);
    EXPECT_FALSE(recorder_.Started(record));
  }
}

// The open command's program path unquoted, with a blank, in a folder
// that holds a program named by the path's first word (as C:\Program.exe
// would be for C:\Program Files\...): that program never runs. The path
// that ends in ".exe" is put in quotes and its own program gets the target;
// one whose end cannot be told runs nothing. The planted program would
// write its record where its first argument, the rest of the path, names
// it from the current directory.
TEST_F(OpenDocument, AProgramNamedByThePathsFirstWordDoesNotRun) {
  ASSERT_EQ(std::string::npos, dir_.Path().find(' ')) << dir_.Path();
  for (const char* folder : {"Program Files", "Program Files\\App", "Files", "Files\\App"})
    ASSERT_TRUE(CreateDirectoryA((dir_ / folder).c_str(), nullptr)) << folder;
  openrecorder::Recorder viewer(dir_ / "Program Files\\App", "viewer.exe");
  openrecorder::Recorder planted(dir_.Path(), "Program.exe");
  ASSERT_TRUE(viewer.Ok());
  ASSERT_TRUE(planted.Ok());
  char previous[MAX_PATH] = "";
  ASSERT_NE(0u, GetCurrentDirectoryA(sizeof previous, previous));
  ASSERT_TRUE(SetCurrentDirectoryA(dir_.Path().c_str()));
  const struct {
    const char* program;  // under the folder "Program Files\App"
    bool opens;
  } cases[] = {{"viewer.exe", true}, {"VIEWER.EXE", true}, {"viewer", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    // A missing file in an existing folder: the shell cannot open it, the
    // viewer writes its record there.
    const std::string target = NextRecord();
    RegisteredClass registered(Extension, FileClass,
                               dir_ / ("Program Files\\App\\" + std::string(c.program) + " %1"));
    ASSERT_TRUE(registered.Ok());
    OpenWithAssociation(target.c_str(), Extension);
    if (c.opens) {
      EXPECT_TRUE(OpenedWith(target, {}));
    } else {
      EXPECT_FALSE(viewer.Started(target));
    }
    const std::string plantedRecord = dir_ / ("Files\\App\\" + std::string(c.program));
    EXPECT_FALSE(planted.Started(plantedRecord)) << "the planted program ran";
    EXPECT_TRUE(viewer.WaitUntilIdle());
    EXPECT_TRUE(planted.WaitUntilIdle());
  }
  SetCurrentDirectoryA(previous);
}

// An existing file: the shell opens it through the same class, with the
// command as it stands (its own arguments after the placeholder included).
TEST_F(OpenDocument, AnExistingFileIsOpenedByTheShell) {
  const std::string document = dir_.WriteFile("read me" + std::string(Extension), "text");
  const std::string record = NextRecord();
  RegisteredClass registered(Extension, FileClass, recorder_.Command(record, "\"%1\" /extra"));
  ASSERT_TRUE(registered.Ok());
  OpenWithAssociation(document.c_str(), Extension);
  EXPECT_TRUE(OpenedWith(record, {document, "/extra"}));
}

// ------------------------------------------------- the installed document

class InstalledDocument : public OpenDocument {
 protected:
  // The document record of name under InstallDir (a folder with a blank).
  void UseDocument(const std::string& name, const std::string& installDir) {
    testsupport::RecordSpec spec;
    spec.finalRole = RoleDocument;
    spec.strings[0] = name;
    testsupport::LoadFileList({spec});
    DocumentRecord = testsupport::FileRecordAt(0);
    CopyPath(InstallDir, installDir.c_str());
  }
};

TEST_F(InstalledDocument, OpensTheDocumentWithItsWholePath) {
  CreateDirectoryA((dir_ / "inst dir").c_str(), nullptr);
  CreateDirectoryA((dir_ / "inst dir\\docs").c_str(), nullptr);
  const std::string document =
      dir_.WriteFile("inst dir\\docs\\read me" + std::string(Extension), "text");
  const std::string record = NextRecord();
  RegisteredClass registered(Extension, FileClass, recorder_.Command(record, "\"%1\""));
  ASSERT_TRUE(registered.Ok());
  UseDocument("docs\\read me" + std::string(Extension), dir_ / "inst dir");
  OpenInstalledDocument();
  EXPECT_TRUE(OpenedWith(record, {document}));
  EXPECT_EQ(document, std::string(DestinationPath));
}

TEST_F(InstalledDocument, NothingHappensWithoutRecordOrFile) {
  const std::string record = NextRecord();
  RegisteredClass registered(Extension, FileClass, recorder_.Command(record, "\"%1\""));
  ASSERT_TRUE(registered.Ok());
  DocumentRecord = nullptr;
  OpenInstalledDocument();
  EXPECT_FALSE(recorder_.Started(record));
  // The file is absent: the shell would have failed, and the class's
  // command would have opened it.
  UseDocument("absent" + std::string(Extension), dir_.Path());
  OpenInstalledDocument();
  EXPECT_FALSE(recorder_.Started(record));
  // The path does not fit its buffer: the document is not opened under a
  // cut name, although a file of that name exists.
  const std::string longName = std::string(250, 'n') + Extension;
  ASSERT_GT(dir_.Path().size() + 1 + longName.size(), std::size_t(259));
  UseDocument(longName, dir_.Path());
  OpenInstalledDocument();
  EXPECT_FALSE(recorder_.Started(record));
}

// A document without a dot in its name, in a folder with one: the shell
// has no class for it, and the extension handed on is ".".
TEST_F(InstalledDocument, ANameWithoutDotUsesTheDotAsExtension) {
  CreateDirectoryA((dir_ / "v1.0").c_str(), nullptr);
  const std::string document = dir_.WriteFile("v1.0\\README", "text");
  const std::string record = NextRecord();
  RegisteredClass registered(".", FileClass, recorder_.Command(record, "\"%1\""));
  ASSERT_TRUE(registered.Ok());
  UseDocument("v1.0\\README", dir_.Path());
  OpenInstalledDocument();
  EXPECT_TRUE(OpenedWith(record, {document}));
}

}  // namespace

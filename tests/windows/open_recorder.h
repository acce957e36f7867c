// The tests' side of open_recorder.exe (fixtures/open_recorder.cpp): a file
// class registered with the recorder as its open command, and the records
// it leaves.
#pragma once

#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.h"
#include "support/registry.h"
#include "support/scratch_dir.h"

namespace openrecorder {

// A copy of the recorder, built beside the test program, in a directory of
// the test's (a path with a blank exercises the quoting of the command's own
// program), named after the test process so that the recorders of tests
// running at the same time are told apart, or named name.
class Recorder {
 public:
  explicit Recorder(const std::string& directory, const std::string& name = "") {
    name_ =
        !name.empty() ? name : "open recorder " + std::to_string(GetCurrentProcessId()) + ".exe";
    path_ = directory + "\\" + name_;
    ok_ = CopyFileA((testsupport::OwnDirectory() + "\\open_recorder.exe").c_str(), path_.c_str(),
                    FALSE) != 0;
  }
  bool Ok() const { return ok_; }
  const std::string& Path() const { return path_; }

  // The open command that records into record: the recorder and the record
  // in quotes, then tail (the placeholder as the class has it, or more).
  std::string Command(const std::string& record, const std::string& tail) const {
    return "\"" + path_ + "\" \"" + record + "\" " + tail;
  }

  // Whether this recorder runs now.
  bool Running() const { return ProcessRunning(name_); }
  // Whether a process of the program name (a file name) runs now.
  static bool ProcessRunning(const std::string& name);
  // Whether anything started this recorder for record, without waiting:
  // the process list is read first, so a recorder that ended before it had
  // already renamed its record into place.
  bool Started(const std::string& record) const {
    bool running = Running();
    return running || FileExists(record);
  }
  // Waits until this recorder runs no more (at most timeoutMs), so that
  // the next case starts from a quiet state; true when none runs.
  bool WaitUntilIdle(DWORD timeoutMs = 30000) const {
    const DWORD start = GetTickCount();
    while (Running()) {
      if (GetTickCount() - start >= timeoutMs) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, 0);  // the poll's pace
    }
    return true;
  }

  static bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

 private:
  std::string name_, path_;
  bool ok_ = false;
};

inline bool Recorder::ProcessRunning(const std::string& name) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  bool found = false;
  for (BOOL more = Process32First(snapshot, &entry); more && !found;
       more = Process32Next(snapshot, &entry))
    found = lstrcmpiA(entry.szExeFile, name.c_str()) == 0;
  CloseHandle(snapshot);
  return found;
}

// An extension under HKEY_CLASSES_ROOT whose default value names a file
// class, and that class's shell\open\command; both keys are deleted when
// the object goes.
class RegisteredClass {
 public:
  RegisteredClass(const std::string& extension, const std::string& fileClass,
                  const std::string& command)
      : extension_(extension), class_(fileClass) {
    ok_ = testsupport::WriteRegString(HKEY_CLASSES_ROOT, extension, "", fileClass) &&
          testsupport::WriteRegString(HKEY_CLASSES_ROOT, fileClass + "\\shell\\open\\command",
                                      "", command);
  }
  ~RegisteredClass() {
    testsupport::DeleteRegTree(HKEY_CLASSES_ROOT, extension_);
    testsupport::DeleteRegTree(HKEY_CLASSES_ROOT, class_);
  }
  RegisteredClass(const RegisteredClass&) = delete;
  RegisteredClass& operator=(const RegisteredClass&) = delete;
  bool Ok() const { return ok_; }

 private:
  std::string extension_, class_;
  bool ok_ = false;
};

// The record's lines once the recorder wrote it (polled, at most timeoutMs,
// until it can be read whole); none when it did not come.
inline std::vector<std::string> WaitForRecord(const std::string& record, DWORD timeoutMs = 30000) {
  const DWORD start = GetTickCount();
  std::string text;
  while (!Recorder::FileExists(record) ||
         (text = testsupport::ScratchDir::ReadFile(record)).empty() || text.back() != '\n') {
    if (GetTickCount() - start >= timeoutMs) return {};
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, 0);  // the poll's pace
  }
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1)
    lines.push_back(text.substr(begin, end - begin));
  return lines;
}

// The "arg" lines of a record: what the opening program received.
inline std::vector<std::string> RecordedArguments(const std::vector<std::string>& lines) {
  std::vector<std::string> arguments;
  for (const std::string& line : lines)
    if (line.compare(0, 4, "arg ") == 0) arguments.push_back(line.substr(4));
  return arguments;
}

// Whether the recorder was started for record (waited for as WaitForRecord
// does) and received exactly the arguments expected; the failure tells what
// came.
inline ::testing::AssertionResult OpenedWith(const std::string& record,
                                             const std::vector<std::string>& expected) {
  std::vector<std::string> lines = WaitForRecord(record);
  if (lines.empty()) return ::testing::AssertionFailure() << "nothing was opened";
  std::vector<std::string> arguments = RecordedArguments(lines);
  if (arguments == expected) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "received " << arguments.size() << " arguments:";
  for (const std::string& argument : arguments) failure << " [" << argument << "]";
  failure << "; expected " << expected.size() << ":";
  for (const std::string& argument : expected) failure << " [" << argument << "]";
  return failure << "; " << lines[0];
}

}  // namespace openrecorder

// Drive letters of the Wine prefix defined by a test: a drive on a Unix
// folder of a chosen type, made through Wine's mount manager (which writes
// the dosdevices link and the drive's type and tells the running mount
// manager, which a link made from outside would not reach).
#pragma once

#include <windows.h>

#include <string>

namespace testsupport {

// Defines drive letter (a to z) as a drive of the type (DRIVE_FIXED,
// DRIVE_CDROM, ...) on the Unix folder; an empty folder removes the drive.
// False when the mount manager refuses.
bool DefineWineDrive(char letter, UINT type, const std::string& unixFolder);

// The last drive letter from z down that names no drive now; 0 when all do.
char UnusedDriveLetter();

// A drive defined while the object lives; removed at its end.
class ScopedWineDrive {
 public:
  ScopedWineDrive(char letter, UINT type, const std::string& unixFolder)
      : letter_(letter), defined_(letter != 0 && DefineWineDrive(letter, type, unixFolder)) {}
  ~ScopedWineDrive() {
    if (defined_) DefineWineDrive(letter_, DRIVE_NO_ROOT_DIR, "");
  }
  ScopedWineDrive(const ScopedWineDrive&) = delete;
  ScopedWineDrive& operator=(const ScopedWineDrive&) = delete;

  bool Defined() const { return defined_; }
  // "R:" for drive r.
  std::string Drive() const { return std::string(1, char(letter_ - 'a' + 'A')) + ":"; }

 private:
  char letter_;
  bool defined_;
};

}  // namespace testsupport

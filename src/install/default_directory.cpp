#include "install/default_directory.h"

#include <windows.h>

#include <cstring>

#include "base/code_page.h"
#include "base/path_buffers.h"
#include "base/paths.h"
#include "install/disk_space.h"
#include "install/root_keys.h"
#include "package/setup_data.h"

namespace {

// Reads a value of an open key as a path into a buffer of PathBufferSize
// bytes: text data (REG_SZ or REG_EXPAND_SZ, not expanded), or data of any
// type when anyType is set. The data must fit the buffer with a terminator;
// data stored without one is terminated behind what was read. 1 when the
// value was taken; otherwise (no value, another type, too long: a read that
// reports ERROR_MORE_DATA leaves the buffer undefined) the buffer is empty.
int ReadPathValue(HKEY key, const char* name, char* buffer, bool anyType) {
  DWORD type = REG_NONE;
  DWORD size = PathBufferSize;
  LONG read = RegQueryValueExA(key, name, nullptr, &type,
                               reinterpret_cast<BYTE*>(buffer), &size);
  bool text = type == REG_SZ || type == REG_EXPAND_SZ;
  bool fits = size < PathBufferSize ||
              (size == PathBufferSize && buffer[PathBufferSize - 1] == '\0');
  if (read != ERROR_SUCCESS || !(text || anyType) || !fits) {
    buffer[0] = '\0';
    return 0;
  }
  if (size < PathBufferSize) buffer[size] = '\0';
  return 1;
}

// The directory recorded under the registry key of the setup data, in
// TempFilePath; empty when the key or the value is missing or unfit.
void ReadRecordedRegistryValue() {
  TempFilePath[0] = '\0';
  HKEY key;
  if (RegOpenKeyExA(RootKeyForIndex(InstallDirRootIndex), InstallDirRegKey, 0,
                    KEY_READ, &key) != ERROR_SUCCESS)
    return;
  /* result not looked at */ ReadPathValue(key, InstallDirRegValue, TempFilePath,
                                           false);
  RegCloseKey(key);
}

// Reads the directory an earlier installation recorded into TempFilePath.
// The registry key, when the setup data names one, is the only source;
// otherwise the INI value, when file, section and key are all named. 1 when
// a non-empty directory was read.
int ReadRecordedDirectory() {
  if (InstallDirRegKey != nullptr) {
    ReadRecordedRegistryValue();
  } else if (InstallDirIniFile != nullptr && InstallDirIniSection != nullptr &&
             InstallDirIniKey != nullptr) {
    /* result not looked at */ GetPrivateProfileStringA(
        InstallDirIniSection, InstallDirIniKey, "", TempFilePath, PathBufferSize,
        InstallDirIniFile);
  } else {
    return 0;
  }
  return TempFilePath[0] != '\0';
}

// Removes the last character of a non-empty path (both bytes of a
// double-byte character), found by walking from the start.
void RemoveLastCharacter(char* path) {
  const char* last = path;
  for (const char* p = path; *p != '\0'; p = NextCharacter(p)) last = p;
  path[last - path] = '\0';
}

// Cuts InstallDir back one character at a time to its longest prefix that
// names an existing directory, makes that the current directory and spells
// it in its long form; InstallDir ends empty when no prefix exists, and at
// once when its drive or share does not answer. The probes of a drive
// without a disk fail without the system's critical-error box.
void CutBackToExistingDirectory() {
  UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS);
  if (!DiskRootAnswers(InstallDir)) InstallDir[0] = '\0';
  while (InstallDir[0] != '\0') {
    if (SetCurrentDirectoryA(InstallDir)) {
      ExpandLongPath(InstallDir);
      break;
    }
    RemoveLastCharacter(InstallDir);
  }
  /* result not looked at */ SetErrorMode(previousMode);
}

// Takes a folder path that GetWindowsDirectoryA or GetSystemDirectoryA wrote
// into a buffer of PathBufferSize bytes (length: the function's result);
// the folder is empty when the call failed or the buffer was too small.
void KeepSystemFolder(UINT length, char* folder) {
  if (length == 0 || length >= PathBufferSize) folder[0] = '\0';
}

void WindowsFolder(char* folder) {
  KeepSystemFolder(GetWindowsDirectoryA(folder, PathBufferSize), folder);
}

void SystemFolder(char* folder) {
  KeepSystemFolder(GetSystemDirectoryA(folder, PathBufferSize), folder);
}

// The data of ProgramFilesDir, whatever its type, taken as text; empty when
// the key cannot be opened or the value read.
void ProgramFilesFolder(char* folder) {
  folder[0] = '\0';
  HKEY key;
  if (RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion",
                  &key) != ERROR_SUCCESS)
    return;
  /* result not looked at */ ReadPathValue(key, "ProgramFilesDir", folder, true);
  RegCloseKey(key);
}

struct FolderMacro {
  const char* name;            // with both '#'
  void (*fill)(char* folder);  // into a buffer of PathBufferSize bytes
};

const FolderMacro FolderMacros[] = {
    {"#Windows#", WindowsFolder},
    {"#System#", SystemFolder},
    {"#Program Files#", ProgramFilesFolder},
};

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Whether the length bytes at text spell name, letters compared without
// regard to case. The names are ASCII, and a byte of a double-byte
// character that looks like an ASCII letter always follows a byte above
// 0x7F, which matches no byte of a name.
bool IsMacro(const char* text, std::size_t length, const char* name) {
  if (std::strlen(name) != length) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (AsciiLower(text[i]) != AsciiLower(name[i])) return false;
  return true;
}

// Replaces a folder macro at the start of InstallDir ('#', a name, '#') by
// its folder (an unknown one by nothing), then a backslash unless the folder
// is empty or ends with one, then the text behind the macro less one leading
// backslash. A result longer than 259 characters leaves InstallDir empty
// rather than a different, cut directory. A text without a macro stays.
void ReplaceFolderMacro() {
  if (InstallDir[0] != '#') return;
  const char* close = InstallDir + 1;
  while (*close != '\0' && *close != '#') close = NextCharacter(close);
  if (*close != '#') return;

  const std::size_t macroLength = std::size_t(close - InstallDir) + 1;
  char folder[PathBufferSize];
  folder[0] = '\0';
  for (const FolderMacro& macro : FolderMacros)
    if (IsMacro(InstallDir, macroLength, macro.name)) macro.fill(folder);
  const char* rest = close + 1;
  if (*rest == '\\') ++rest;
  if (!AppendPathName(folder, rest)) folder[0] = '\0';
  CopyPath(InstallDir, folder);
}

// Appends a backslash and the count bytes at name to a work buffer of
// PathBufferSize bytes that holds length bytes. 0 when they would not fit;
// the buffer is then unchanged.
int AppendComponent(char* work, std::size_t& length, const char* name,
                    std::size_t count) {
  if (length + 1 + count + 1 > PathBufferSize) return 0;
  work[length++] = '\\';
  std::memcpy(work + length, name, count);
  length += count;
  work[length] = '\0';
  return 1;
}

// Looks up the path in the work buffer, whose last component begins at
// start (with its backslash), and puts the name under which the entry is
// stored in place of that component; an empty component is dropped with
// its backslash. 0 when the search fails or the stored name does not fit.
int TakeStoredName(char* work, std::size_t start, std::size_t& length,
                   bool emptyComponent) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(work, &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  FindClose(search);
  length = start;
  work[length] = '\0';
  if (emptyComponent) return 1;
  return AppendComponent(work, length, found.cFileName,
                         std::strlen(found.cFileName));
}

}  // namespace

void ResolveDefaultDirectory() {
  const int recorded = ReadRecordedDirectory();
  if (recorded) CopyPath(InstallDir, TempFilePath);
  // Every later test of the path's form (a drive root, a share, a full
  // path) looks for backslashes only. '/' is never the second byte of a
  // double-byte character.
  for (char* p = InstallDir; *p != '\0'; ++p)
    if (*p == '/') *p = '\\';
  if (recorded) {
    CutBackToExistingDirectory();
  } else {
    ReplaceFolderMacro();
  }
}

void ExpandLongPath(char* path) {
  char work[PathBufferSize];
  std::size_t length = 0;
  const char* next = path;
  if (path[0] != '\0' && path[1] == ':') {  // the drive part keeps its spelling
    work[length++] = path[0];
    work[length++] = ':';
    next += 2;
  }
  work[length] = '\0';
  while (*next == '\\') ++next;
  for (;;) {
    const char* end = next;
    while (*end != '\0' && *end != '\\') end = NextCharacter(end);
    const std::size_t start = length;
    if (!AppendComponent(work, length, next, std::size_t(end - next))) return;
    // The last component: a path that ends with a backslash is searched
    // without it (a drive root is not found and stays as it is).
    if (*end == '\0') StripBackslash(work);
    if (!TakeStoredName(work, start, length, end == next)) return;
    if (*end == '\0') break;
    next = end + 1;
  }
  std::memcpy(path, work, length + 1);
}

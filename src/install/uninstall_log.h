// The uninstall log: a chain of blocks appended to the installed
// uninstaller, which reads it to undo the installation. Little-endian,
// byte-packed; every block opens with a BlockHeader {u16 id, u16 flags 0,
// u32 size of what follows up to the next header}. In chain order:
//
//   LogBlockFiles        u32 entry count, then the file entries
//   LogBlockShortcuts    (start_menu.h) when a record has a shortcut name
//   LogBlockRegistryKey  u32 root 0x80000002 (HKEY_LOCAL_MACHINE) and a
//                        LengthString: the uninstall entry's key path
//   LogBlockEnd          size 0
//
// The chain starts 8 bytes before the uninstaller's old end: its first
// header replaces the file's last 8 bytes, which for an uninstaller that
// already carries a log are that log's LogBlockEnd, so the chains join.
//
// A file entry: LengthString directory, LengthString file name, u8 flags.
// The directory of a path inside InstallDir is "." or ".\" and the
// sub-directories below InstallDir; of any other path its absolute
// directory without the trailing backslash (a bare drive "D:" for a drive
// root; empty for a path without a backslash).
#pragma once

#include <cstdint>

#include "base/file_io.h"

struct FileRecord;

constexpr uint16_t LogBlockFiles = 0x1235;
constexpr uint16_t LogBlockRegistryKey = 0x1238;
constexpr uint16_t LogBlockEnd = 0x7f7f;
constexpr uint32_t LogRootLocalMachine = 0x80000002;

// The shortest uninstaller a chain can start in.
constexpr uint32_t MinUninstallerLength = 8;  // one BlockHeader

// Entry flags of a file entry.
enum LogEntryFlags : uint8_t {
  EntrySharedCount = 1 << 0,     // its count under SharedDLLs was raised
  EntryFont = 1 << 1,            // a font in the Fonts folder
  EntrySelfRegistered = 1 << 2,  // a self-registering module
};

// The entry flags of an installed record.
uint8_t LogEntryFlagsOf(const FileRecord* record);

// Writes a BlockHeader {id, 0, size} at the handle's position.
void WriteLogBlockHeader(FileHandle log, uint16_t id, uint32_t size);

// Splits path into the directory and the name of its file entry, with
// InstallDir (ending with a backslash) as the installation directory;
// directory has room for PathBufferSize bytes. Letters A to Z of InstallDir
// match either case, every other character (a double-byte one whole) only
// itself; an empty InstallDir holds no path. The directory is never longer
// than path, so a path of PathBufferSize bytes always fits. Returns the name,
// a pointer into path.
const char* SplitLogPath(const char* path, char* directory);

// Writes the file entry of the path in DestinationPath with the low 8 bits
// of flags, at the handle's position. TempFilePath is used as scratch and
// left empty; DestinationPath stays as it was.
void LogInstalledFile(FileHandle logHandle, uint32_t flags);

// Writes LogBlockFiles with the entries of every record installed with
// InstallAndLog (status FileStatusReplaced or FileStatusCreated) and of
// every record's desktop shortcut, in list order, its header over the 8
// bytes before the handle's position, which is the uninstaller's old end
// (at least MinUninstallerLength). The handle is left at the end.
// DestinationPath and TempFilePath are used as scratch.
void WriteFileBlock(FileHandle logHandle);

// Writes LogBlockRegistryKey for the key path under HKEY_LOCAL_MACHINE.
void WriteRegistryKeyBlock(FileHandle logHandle, const char* keyPath);

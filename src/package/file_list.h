// The file list: a u32 record count followed by variable-length FileRecords,
// each chained by its own length. Little-endian, byte-packed.
//
// Record layout (offsets from the record's start):
//    0 u32 recordLength    bytes to the next record
//    4 u16 status          FileStatus, written at run time
//    6 u16 iconIndex
//    8 u8  destinationKind
//    9 u8  finalRole
//   10 u8  sharedCount
//   11 u8  installMode     may be lowered at run time
//   12 u8  registration
//   13 u8  recordFlags     FileFlags
//   14 u32 checksum
//   18 u32 unpackedSize
//   22 u32 packedSize
//   26 version part (20 bytes) when FileCheckVersion or FileCheckLanguage
//      times part (24 bytes)   when FileHasTimes
//      six NUL-terminated strings
//
// The list is data from a file. CheckFileList tells how many records from the
// start are whole: each lies inside the block, is long enough for its fixed
// and optional parts, and holds its six terminated strings. A walk over the
// sound records and GetRecordString never read outside the block.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct FileRecord {
  uint32_t recordLength;
  uint16_t status;
  uint16_t iconIndex;
  uint8_t destinationKind;
  uint8_t finalRole;
  uint8_t sharedCount;
  uint8_t installMode;
  uint8_t registration;
  uint8_t recordFlags;
  uint32_t checksum;
  uint32_t unpackedSize;
  uint32_t packedSize;
};

struct FileVersionPart {
  uint32_t fileVersionMS;
  uint32_t fileVersionLS;
  uint32_t reserved[2];
  uint32_t language;
};

struct FileTime32 {
  uint32_t low;
  uint32_t high;
};

struct FileTimesPart {
  FileTime32 creationTime;
  FileTime32 lastAccessTime;
  FileTime32 lastWriteTime;
};
#pragma pack(pop)

static_assert(sizeof(FileRecord) == 26, "fixed part of a file record");
static_assert(sizeof(FileVersionPart) == 20, "version part");
static_assert(sizeof(FileTimesPart) == 24, "times part");

enum FileStatus : uint16_t {
  FileStatusNone = 0,
  FileStatusReplaced = 23,
  FileStatusCreated = 25,
  FileStatusNotReplaced = 27,
};

enum DestinationKind : uint8_t {
  DestInstallDir = 0,
  DestWindowsDir = 1,
  DestSharedFile = 2,
  DestFontsDir = 3,
};

enum FinalRole : uint8_t { RoleNone = 0, RoleDocument = 1, RoleRunProgram = 2 };

enum InstallMode : uint8_t {
  InstallOnly = 0,
  InstallAndLog = 1,
  ExternalFile = 2,
};

enum RegistrationKind : uint8_t {
  RegistrationNone = 0,
  RegistrationScreenSaver = 1,
  RegistrationModule = 2,
};

enum FileFlags : uint8_t {
  FileIsUninstaller = 1 << 0,
  FileCheckVersion = 1 << 1,
  FileCheckLanguage = 1 << 2,
  FileHasTimes = 1 << 3,
};

enum RecordString {
  DestinationNameString = 0,
  ShortcutFoldersString = 1,
  ShortcutNameString = 2,
  ShortcutArgumentsString = 3,
  DesktopShortcutNameString = 4,
  DesktopShortcutArgumentsString = 5,
};
constexpr int RecordStringCount = 6;

// The record recordLength bytes after this one.
FileRecord* NextFileRecord(FileRecord* record);
const FileRecord* NextFileRecord(const FileRecord* record);

// Offset of the optional parts and of the strings for a record's flags.
uint32_t VersionPartOffset(const FileRecord* record);  // 0 when absent
uint32_t TimesPartOffset(const FileRecord* record);    // 0 when absent
uint32_t StringsOffset(const FileRecord* record);

// String number index (0 to 5) of the record; an index of 0 or below gives
// string 0. A string that does not end inside the record gives EmptyString.
const char* GetRecordString(const FileRecord* record, int index);

// The name rules (base/name_rules.h) of a destination of kind: a relative
// path of a file under InstallDir (also for kinds unknown, which go there
// too), a bare file name in the Fonts folder. Names in the Windows
// directory and of shared files may climb out of their folder ("..\x") and
// are checked part by part alone.
unsigned DestinationNameRules(uint8_t kind);

// Whether the record's own bytes are whole, given the room from its start to
// the end of the block.
bool IsSoundFileRecord(const uint8_t* record, std::size_t room);

// Reads the count of the list in block (size bytes) into *declaredCount and
// the number of sound records from the first on into *soundCount. True when
// every declared record is sound.
bool CheckFileList(const uint8_t* block, std::size_t size,
                   uint32_t* declaredCount, uint32_t* soundCount);

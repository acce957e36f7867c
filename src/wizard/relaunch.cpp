#include "wizard/relaunch.h"

#include <windows.h>

#include "base/file_io.h"
#include "base/memory.h"
#include "base/path_buffers.h"
#include "base/paths.h"
#include "base/private_folder.h"
#include "base/system_family.h"
#include "install/reboot_replace.h"
#include "package/setup_data.h"
#include "wizard/command_text.h"
#include "wizard/program_state.h"

namespace {

// The command holds two paths, the quotes and the switches.
constexpr std::size_t RelaunchCommandSize = 2 * PathBufferSize + 16;

// The program's own module path into DestinationPath.
void ReadOwnPath() {
  /* result not looked at */ GetModuleFileNameA(ProgramInstance, DestinationPath, PathBufferSize);
  DestinationPath[PathBufferSize - 1] = '\0';
}

// Creates the copy RelaunchCopyName in folder, which is new and empty; its
// path stays in TempFilePath. InvalidFile when the folder leaves no room for
// the name or the file cannot be created.
FileHandle CreateTemporaryCopy(const char* folder) {
  CopyPath(TempFilePath, folder);
  if (!AppendPathName(TempFilePath, RelaunchCopyName)) return InvalidFile;
  return CreateNewFile(TempFilePath);
}

// Copies the first length bytes of SetupFilePath into copy and closes it.
// 1 when every byte was read and written and the copy was closed.
int CopyProgramPart(FileHandle copy, uint32_t length) {
  int whole = 0;
  FileHandle source = OpenExistingFile(SetupFilePath, OpenRead);
  char* buffer = nullptr;
  if (source != InvalidFile && length != 0 && AllocMemory(length, buffer)) {
    whole = ReadExact(source, buffer, length) == 0 &&
            WriteExact(copy, buffer, length) == WriteOk;
  }
  FreeAndClear(buffer);
  if (source != InvalidFile) /* result not looked at */ CloseFile(source);
  if (!CloseFile(copy)) whole = 0;
  return whole;
}

}  // namespace

int StartedFromRemovableDrive() {
  ReadOwnPath();
  bool network = DestinationPath[0] == '\\' && DestinationPath[1] == '\\';
  if (network) return 0;
  if (DestinationPath[0] != '\0' && DestinationPath[1] == ':') DestinationPath[3] = '\0';
  return GetDriveTypeA(DestinationPath) == DRIVE_REMOVABLE;
}

int BuildRelaunchCommand(char* command, std::size_t capacity, const char* copyPath,
                         const char* setupFilePath) {
  const char* texts[] = {"\"", copyPath, "\" /S\"", setupFilePath, "\" /DEL"};
  return JoinTexts(command, capacity, texts, 5);
}

int CreateRelaunchFolder(char* folder) {
  uint32_t length = ReadPrivateFolderParent(folder);
  if (length == 0) return 0;
  for (uint32_t attempt = 0; attempt < RelaunchFolderAttempts; ++attempt) {
    char name[16];
    /* result not looked at */ wsprintfA(name, RelaunchFolderPattern,
                                         unsigned(UnforeseeableNumber(attempt)));
    folder[length] = '\0';
    if (!AppendPathName(folder, name)) return 0;
    if (CreatePrivateFolder(folder)) return 1;
  }
  return 0;
}

int RelaunchFromTemporaryCopy(int showCommand) {
  if (!StartedFromRemovableDrive()) return 0;
  char folder[PathBufferSize];
  if (!CreateRelaunchFolder(folder)) return 0;
  FileHandle copy = CreateTemporaryCopy(folder);
  bool started = false;
  if (copy != InvalidFile) {
    if (CopyProgramPart(copy, ReadSetupDataOffset())) {
      char command[RelaunchCommandSize];
      started = BuildRelaunchCommand(command, sizeof command, TempFilePath, SetupFilePath) &&
                WinExec(command, showCommand) > 31;
    }
    if (!started) /* result not looked at */ DeleteFileA(TempFilePath);
  }
  if (!started) {
    /* result not looked at */ RemoveDirectoryA(folder);
    return 0;
  }
  // The copy schedules its own deletion too, but perhaps only after this:
  // the folder can go only once the copy has gone before it. The 9x
  // family's WININIT.INI deletes files alone; the empty folder stays there.
  // On the NT family the pending deletions need the right to write them (an
  // administrator's): for another user the copy and its folder stay.
  if (IsNtFamily != 0) {
    /* result not looked at */ ScheduleAtReboot(nullptr, TempFilePath);
    /* result not looked at */ ScheduleAtReboot(nullptr, folder);
  }
  return 1;
}

void ScheduleOwnDeletion() {
  ReadOwnPath();
  /* result not looked at */ ScheduleAtReboot(nullptr, DestinationPath);
}

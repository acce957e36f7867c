// The data stream across continuation volumes, with the insert-disk prompt.
#include <windows.h>

#include <cstdint>

#include "base/install_state.h"
#include "decompress/next_volume_source.h"
#include "package/data_volumes.h"
#include "base/paths.h"
#include "package/setup_data.h"
#include "package/setup_messages.h"
#include "package/show_setup_message.h"
#include "package/string_groups.h"
#include "package/text_format.h"
#include "base/page_state.h"
#include "base/path_buffers.h"

namespace {

constexpr std::size_t DiskPromptSize = 200;
// A volume whose size word cannot be read is tried this many times in a row
// before the user is asked for the disk again.
constexpr int UnreadableVolumeTries = 3;

enum class Prompt { Retry, GiveUp };

// Asks for the disk; Cancel leads to the cancel question.
Prompt AskForDisk() {
  char text[DiskPromptSize];
  FillTextNumber(text, sizeof text, GetGroupString(MessageGroup, MessageInsertDisk),
                 VolumeNumber + 1);
  if (ShowSetupMessage(text, MB_OKCANCEL | MB_ICONINFORMATION) == IDOK)
    return Prompt::Retry;
  if (ShowSetupMessage(GetGroupString(MessageGroup, MessageCancelInstall),
                       MB_YESNO | MB_ICONQUESTION) == IDYES)
    return Prompt::GiveUp;
  return Prompt::Retry;
}

void ForgetVolume() {
  VolumeDataSize = 0;
  VolumeBytesLeft = 0;
  CloseFile(VolumeHandle);
  VolumeHandle = InvalidFile;
}

}  // namespace

int OpenDataStream() {
  SetupErrorCode = ErrorNone;
  InstallIndex = -1;
  VolumeNumber = 0;
  InstallCursor = FirstFileRecord;
  CopyPath(VolumePath, SetupFilePath);
  VolumeHandle = OpenExistingFile(VolumePath, OpenRead);
  if (VolumeHandle == InvalidFile) {
    SetupErrorCode = ErrorOpenFailed;
    SetMessageArgument(VolumePath);
    return 0;
  }
  SeekFromStart(VolumeHandle, FileDataStart + 4);
  NextVolumeSource = OpenNextVolume;
  ExtractionActive = 1;
  return 1;
}

FileHandle OpenNextVolume() {
  if (VolumeHandle != InvalidFile) CloseFile(VolumeHandle);
  VolumeHandle = InvalidFile;

  uint32_t resume = 0;
  bool named = true;
  if (VolumeBytesLeft != 0) {
    // The volume broke off before its data ended: open it again.
    resume = VolumeDataSize - VolumeBytesLeft;
  } else {
    ++VolumeNumber;
    char extension[16];
    wsprintfA(extension, ".D%2.2d", VolumeNumber);
    named = ReplaceExtension(VolumePath, extension) != 0;
  }
  uint32_t base = VolumeNumber == 0 ? FileDataStart : 0;

  // A volume whose name does not fit its buffer can never be found: asking
  // for its disk would go on for ever. The stream ends as when the user gives
  // up at the prompt.
  int unreadable = 0;
  while (named) {
    VolumeHandle = OpenExistingFile(VolumePath, OpenRead);
    if (VolumeHandle != InvalidFile) {
      uint32_t sizeWord;
      if (base != 0) SeekFromStart(VolumeHandle, base);
      if (ReadExact(VolumeHandle, &sizeWord, 4) != 0) {
        ForgetVolume();
        if (++unreadable < UnreadableVolumeTries) continue;
        unreadable = 0;  // ask for the disk, as for a missing volume
      } else {
        VolumeDataSize = sizeWord;
        VolumeBytesLeft = sizeWord - resume;
        if (resume != 0) {
          // Windows seeks past the end of a file without complaint, so the
          // length is checked as well as the position reached.
          // A resume position the seek's signed distance cannot reach
          // counts as too short.
          uint64_t wanted = uint64_t(base) + 4 + resume;
          if (resume > uint32_t(INT32_MAX) || wanted >= SeekFailed ||
              SeekFromCurrent(VolumeHandle, int32_t(resume)) != wanted ||
              QueryFileLength(VolumeHandle) < wanted) {
            ForgetVolume();  // too short to resume in
            return InvalidFile;
          }
        }
        return VolumeHandle;
      }
    }
    if (AskForDisk() == Prompt::GiveUp) break;
  }

  PageResult = PageCancel;
  SetupErrorCode = ErrorCancelled;
  DocumentRecord = nullptr;
  RunAfterRecord = nullptr;
  ScreenSaverRecord = nullptr;
  return InvalidFile;
}

#include "install/version_check.h"

#include <windows.h>

#include <cstdint>

#include "base/memory.h"
#include "base/path_buffers.h"
#include "install/version_services.h"
#include "package/file_list.h"
#include "package/setup_messages.h"
#include "package/show_setup_message.h"
#include "package/string_groups.h"
#include "package/text_format.h"

namespace {

constexpr std::size_t QuestionBufferSize = 2048;

// The version resource of the existing file and what it is compared with.
struct VersionCheck {
  const VersionServices* services;
  void* info;                     // the file's version resource
  char* question;                 // QuestionBufferSize bytes
  const FileVersionPart* record;  // the record's version and language
};

// Asks message (6, number) about DestinationPath; true when the answer is
// Yes. The text is data, never a format: its first "%s" takes the path.
bool AskAboutDestination(const VersionCheck& check, int number, unsigned type) {
  FillTextDirective(check.question, QuestionBufferSize,
                    GetGroupString(MessageGroup, number), 's', DestinationPath);
  return ShowSetupMessage(check.question, type) == IDYES;
}

// 0 when the existing file is newer than the record's and stays: without a
// question when message (6, 29) is empty, else when the user does not answer
// Yes. 1 otherwise, also when the file has no fixed version information.
int ConfirmVersion(const VersionCheck& check) {
  void* value = nullptr;
  UINT length = 0;
  if (!check.services->verQueryValue(check.info, "\\", &value, &length) ||
      value == nullptr || length < sizeof(VS_FIXEDFILEINFO))
    return 1;
  const VS_FIXEDFILEINFO* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  bool newer = fixed->dwFileVersionMS > check.record->fileVersionMS ||
               (fixed->dwFileVersionMS == check.record->fileVersionMS &&
                fixed->dwFileVersionLS > check.record->fileVersionLS);
  if (!newer) return 1;
  if (GetGroupString(MessageGroup, MessageNewerExists)[0] == '\0') return 0;
  return AskAboutDestination(check, MessageNewerExists,
                             MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
             ? 1
             : 0;
}

// 0 when the file's first translation names another language than the
// record's and the user does not answer Yes to message (6, 30); 1 otherwise,
// also when the file has no translation.
int ConfirmLanguage(const VersionCheck& check) {
  void* value = nullptr;
  UINT length = 0;
  if (!check.services->verQueryValue(check.info, "\\VarFileInfo\\Translation",
                                     &value, &length) ||
      value == nullptr || length < 2 * sizeof(WORD))
    return 1;
  uint32_t language = *static_cast<const WORD*>(value);
  if (language == check.record->language) return 1;
  return AskAboutDestination(check, MessageOtherLanguage,
                             MB_YESNO | MB_ICONQUESTION)
             ? 1
             : 0;
}

// The comparisons the record asks for, on the file's version resource.
int CompareWithExisting(const VersionCheck& check, uint8_t flags) {
  if ((flags & FileCheckVersion) && !ConfirmVersion(check)) return 0;
  if ((flags & FileCheckLanguage) && !ConfirmLanguage(check)) return 0;
  return 1;
}

}  // namespace

int ConfirmVersionAndLanguage(const FileRecord* record) {
  VersionCheck check = {};
  check.record = reinterpret_cast<const FileVersionPart*>(
      reinterpret_cast<const uint8_t*>(record) + VersionPartOffset(record));
  if (!AllocZeroed(QuestionBufferSize, check.question)) return 1;
  int result = 1;
  check.services = GetVersionServices();
  DWORD handle = 0;
  DWORD size = check.services != nullptr
                   ? check.services->getFileVersionInfoSize(DestinationPath, &handle)
                   : 0;
  if (size != 0 && AllocMemory(size, check.info) &&
      check.services->getFileVersionInfo(DestinationPath, handle, size, check.info))
    result = CompareWithExisting(check, record->recordFlags);
  FreeAndClear(check.info);
  FreeAndClear(check.question);
  return result;
}

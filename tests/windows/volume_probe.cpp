// A program that carries the patch area and extracts every file of the setup
// data appended to itself through the real data stream, volume after volume,
// as the installation does: probe OUTPUT_DIR REPORT [AWAY VOLUME].
//
// Each record is decoded into OUTPUT_DIR under its destination name, then
// checksummed from the disk. The report has one line per record, the volume
// state at the end, and every message box seen. With AWAY and VOLUME, the
// volume is missing at first: when a message box comes up, the file AWAY is
// renamed back to VOLUME before the box is answered with OK.
#include <windows.h>

#include <cstdio>
#include <string>

#include "base/path_buffers.h"
#include "base/volume_state.h"
#include "decompress/stream_decoder.h"
#include "package/data_volumes.h"
#include "package/file_checksum.h"
#include "package/setup_data.h"
#include "support/message_box_answerer.h"

namespace {

const char* AwayPath;
const char* VolumeBackPath;
HHOOK RestoreHook;

// Installed after the answerer, so it runs before the answerer's hook: the
// volume is back before the box's OK is pressed.
LRESULT CALLBACK PutVolumeBack(int code, WPARAM wParam, LPARAM lParam) {
  HWND window = reinterpret_cast<HWND>(wParam);
  if (code == HCBT_ACTIVATE && AwayPath != nullptr &&
      GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
    if (!MoveFileA(AwayPath, VolumeBackPath))
      std::fprintf(stderr, "cannot put %s back: error %lu\n", VolumeBackPath,
                   GetLastError());
    AwayPath = nullptr;
  }
  return CallNextHookEx(RestoreHook, code, wParam, lParam);
}

// Decodes the record's stream into path; the decode's flag.
int Extract(const FileRecord* record, const std::string& path) {
  FileHandle output = CreateOutputFile(path.c_str());
  if (output == InvalidFile) return 0;
  StreamDecoder decoder;
  int ok = decoder.DecodeToFile(output, VolumeHandle, record->packedSize);
  CloseFile(output);
  return ok;
}

// Whether the extracted file's checksum is the one the record stores.
bool ChecksumMatches(const FileRecord* record, const std::string& path) {
  FileHandle file = OpenExistingFile(path.c_str(), OpenRead);
  if (file == InvalidFile) return false;
  uint32_t checksum = ComputeFileChecksum(file);
  CloseFile(file);
  return checksum == (record->checksum ^ SetupIntegrityValue);
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc != 3 && argc != 5) || !AllocatePathBuffers()) return 100;
  std::string outputDir = argv[1];
  FILE* report = std::fopen(argv[2], "wb");
  if (report == nullptr) return 101;
  GetModuleFileNameA(nullptr, SetupFilePath, PathBufferSize);

  testsupport::MessageBoxAnswerer answerer;
  if (argc == 5) {
    AwayPath = argv[3];
    VolumeBackPath = argv[4];
    RestoreHook = SetWindowsHookExA(WH_CBT, PutVolumeBack, nullptr, GetCurrentThreadId());
    answerer.Answer(IDOK);
  }
  // A prompt beyond those expected gives up rather than asking for ever.
  answerer.Answer(IDCANCEL).Answer(IDYES);

  int failures = 0;
  int loaded = LoadSetupData();
  int opened = loaded ? OpenDataStream() : 0;
  std::fprintf(report, "loaded=%d\nopened=%d\nfiles=%u\n", loaded, opened,
               unsigned(FileCount));
  if (!opened) ++failures;
  const FileRecord* record = FirstFileRecord;
  for (uint32_t i = 0; opened && i < FileCount; ++i, record = NextFileRecord(record)) {
    const char* name = GetRecordString(record, DestinationNameString);
    std::string path = outputDir + "\\" + name;
    int decoded = Extract(record, path);
    bool matches = decoded && ChecksumMatches(record, path);
    if (!matches) ++failures;
    std::fprintf(report, "file=%s decoded=%d checksum=%s packed=%u volume=%d left=%u\n",
                 name, decoded, matches ? "ok" : "bad", unsigned(record->packedSize),
                 int(VolumeNumber), unsigned(VolumeBytesLeft));
  }
  std::fprintf(report, "volume=%d\nleft=%u\n", int(VolumeNumber), unsigned(VolumeBytesLeft));
  for (const auto& box : answerer.Seen())
    std::fprintf(report, "box=%d [%s] %s\n", box.answer, box.caption.c_str(),
                 box.text.c_str());
  std::fclose(report);

  if (RestoreHook != nullptr) UnhookWindowsHookEx(RestoreHook);
  if (VolumeHandle != InvalidFile) CloseFile(VolumeHandle);
  FreeSetupData();
  FreePathBuffers();
  return failures == 0 ? 0 : 3;
}

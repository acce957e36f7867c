// A program that carries the patch area and installs every file of the
// setup data appended to itself, call after call, as the progress page
// does: probe INSTALL_DIR REPORT. The report names the result of each call,
// the error code and every record's status.
//
// With "bench ROUNDS" behind the arguments it measures instead: each round
// installs the whole list into INSTALL_DIR\iN and decodes the same streams
// into INSTALL_DIR\dN with the decoder alone, the two in turn (which goes
// first alternates), and the report gives both times and their ratio per
// round, after a first round that is not counted.
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/path_buffers.h"
#include "base/paths.h"
#include "base/volume_state.h"
#include "decompress/stream_decoder.h"
#include "install/install_file.h"
#include "install/make_directories.h"
#include "package/data_volumes.h"
#include "package/setup_data.h"
#include "package/setup_messages.h"
#include "support/message_box_answerer.h"

namespace {

void CloseDataStream() {
  if (VolumeHandle != InvalidFile) CloseFile(VolumeHandle);
  VolumeHandle = InvalidFile;
  VolumeDataSize = VolumeBytesLeft = 0;
}

// Installs the whole list into directory; the number of calls that returned 1.
int InstallAll(const std::string& directory) {
  lstrcpynA(InstallDir, (directory + "\\").c_str(), PathBufferSize);
  VolumeBytesLeft = VolumeDataSize;
  int calls = 0;
  if (OpenDataStream()) {
    while (InstallNextFile()) ++calls;
  }
  CloseDataStream();
  return calls;
}

// Decodes every record's stream into directory under its destination name,
// with nothing else around it.
void DecodeAll(const std::string& directory) {
  VolumeBytesLeft = VolumeDataSize;
  if (!OpenDataStream()) return;
  const FileRecord* record = FirstFileRecord;
  for (uint32_t i = 0; i < FileCount; ++i, record = NextFileRecord(record)) {
    if (record->installMode == ExternalFile) continue;
    std::string path = directory + "\\" + GetRecordString(record, DestinationNameString);
    MakeDirectories(path.c_str());
    FileHandle output = CreateOutputFile(path.c_str());
    StreamDecoder decoder;
    decoder.DecodeToFile(output, VolumeHandle, record->packedSize);
    if (output != InvalidFile) CloseFile(output);
  }
  CloseDataStream();
}

double Seconds(LARGE_INTEGER start, LARGE_INTEGER end) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
}

template <class Step>
double Timed(Step step) {
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  step();
  QueryPerformanceCounter(&end);
  return Seconds(start, end);
}

int Bench(const std::string& directory, int rounds, FILE* report) {
  std::vector<double> ratios;
  // A first round that is not counted: the first install and decode of the
  // process pay for loading code and growing the heap once, and in round 0
  // that would fall on the install alone.
  for (int round = -1; round < rounds; ++round) {
    std::string suffix = round < 0 ? "w" : std::to_string(round);
    std::string installed = directory + "\\i" + suffix;
    std::string decoded = directory + "\\d" + suffix;
    CreateDirectoryA(installed.c_str(), nullptr);
    CreateDirectoryA(decoded.c_str(), nullptr);
    double install = 0, decode = 0;
    if (round % 2 == 0) {
      install = Timed([&] { InstallAll(installed); });
      decode = Timed([&] { DecodeAll(decoded); });
    } else {
      decode = Timed([&] { DecodeAll(decoded); });
      install = Timed([&] { InstallAll(installed); });
    }
    if (round < 0) {
      std::fprintf(report, "warm-up install=%.3f decode=%.3f\n", install, decode);
      continue;
    }
    ratios.push_back(install / decode);
    std::fprintf(report, "round=%d install=%.3f decode=%.3f ratio=%.3f error=%d\n", round,
                 install, decode, install / decode, int(SetupErrorCode));
  }
  std::sort(ratios.begin(), ratios.end());
  std::fprintf(report, "median=%.3f lowest=%.3f highest=%.3f\n", ratios[ratios.size() / 2],
               ratios.front(), ratios.back());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc != 3 && argc != 5) || !AllocatePathBuffers()) return 100;
  FILE* report = std::fopen(argv[2], "wb");
  if (report == nullptr) return 101;
  GetModuleFileNameA(nullptr, SetupFilePath, PathBufferSize);
  if (!LoadSetupData()) return 102;
  /* result not looked at */ OleInitialize(nullptr);
  testsupport::MessageBoxAnswerer answerer;  // no box is expected
  answerer.Answer(IDCANCEL).Answer(IDYES);

  int result;
  if (argc == 5 && std::string(argv[3]) == "bench") {
    result = Bench(argv[1], std::atoi(argv[4]), report);
  } else {
    int calls = InstallAll(argv[1]);
    std::fprintf(report, "calls=%d\nerror=%d\nargument=%s\n", calls, int(SetupErrorCode),
                 MessageArgument);
    const FileRecord* record = FirstFileRecord;
    for (uint32_t i = 0; i < FileCount; ++i, record = NextFileRecord(record))
      std::fprintf(report, "status %s=%u\n", GetRecordString(record, DestinationNameString),
                   unsigned(record->status));
    result = SetupErrorCode == ErrorNone && calls == int(FileCount) ? 0 : 3;
  }
  for (const auto& box : answerer.Seen())
    std::fprintf(report, "box=%s\n", box.text.c_str());
  std::fclose(report);
  OleUninitialize();
  FreeSetupData();
  FreePathBuffers();
  return result;
}

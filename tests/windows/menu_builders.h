// Wine's menu builders, which a test that saves links in the Start menu has
// to end before it can remove their folders.
#pragma once

#include <windows.h>
#include <tlhelp32.h>

namespace testsupport {

// Ends the menu builders this process started. Wine's shell starts one
// (winemenubuilder -w) for every link saved in the Start menu; it waits for
// this process to end before it reads the link, and meanwhile holds the
// current directory it inherited, the link's folder, which cannot be
// removed while it runs.
inline void EndMenuBuilders() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32 entry;
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more;
       more = Process32Next(snapshot, &entry)) {
    if (entry.th32ParentProcessID != GetCurrentProcessId() ||
        lstrcmpiA(entry.szExeFile, "winemenubuilder.exe") != 0)
      continue;
    HANDLE child = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
    if (child == nullptr) continue;
    TerminateProcess(child, 0);
    WaitForSingleObject(child, 10000);
    CloseHandle(child);
  }
  CloseHandle(snapshot);
}

}  // namespace testsupport

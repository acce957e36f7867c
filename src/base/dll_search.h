// Where the DLLs that the program loads by name come from, and those that
// system DLLs load by name on its behalf. A setup program is usually started
// from a folder where others can drop files (downloads, a shared folder); a
// DLL of a system name placed beside it must never be loaded.
#pragma once

// What RestrictDllSearch could do on the running Windows.
enum DllSearch {
  // Neither function exists (Windows 95, 98, Me, NT 4.0, 2000, XP before
  // SP1): the search stays the system's own.
  DllSearchUnchanged = 0,
  // SetDllDirectoryA (XP SP1 and later): the current directory is no longer
  // searched; the program's own folder still is.
  DllSearchWithoutCurrentDirectory = 1,
  // SetDefaultDllDirectories (Windows 8 and later, 7 and Vista with update
  // KB2533623): the system directory only.
  DllSearchSystemDirectoryOnly = 2,
};

// For the rest of the process, makes DLLs loaded by bare name come from the
// system directory only where the running Windows offers that, else takes
// the current directory out of their search. Both functions are looked up
// in kernel32 at run time, so that older systems still start. A load with a
// full path is not affected; nor is one with LOAD_WITH_ALTERED_SEARCH_PATH,
// which searches the loaded module's own folder for its DLLs.
DllSearch RestrictDllSearch();

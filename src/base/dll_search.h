// Where the DLLs that the program loads by name come from, and those that
// system DLLs load by name on its behalf. A setup program is usually started
// from a folder where others can drop files (downloads, a shared folder); a
// DLL of a system name placed beside it must never be loaded.
#pragma once

// What RestrictDllSearch could do on the running Windows.
enum DllSearch {
  // Neither function exists (Windows 95, 98, Me, NT 4.0, 2000, XP before
  // SP1): the search stays the system's own; only the preloaded DLLs are
  // safe from a planted copy.
  DllSearchUnchanged = 0,
  // SetDllDirectoryA (XP SP1 and later): the current directory is no longer
  // searched; the program's own folder still is, so the DLLs are preloaded
  // as well.
  DllSearchWithoutCurrentDirectory = 1,
  // SetDefaultDllDirectories (Windows 8 and later, 7 and Vista with update
  // KB2533623): the system directory only.
  DllSearchSystemDirectoryOnly = 2,
};

// What RestrictDllSearch did; DllSearchUnchanged before it runs.
extern DllSearch DllSearchMode;

// The DLLs that system DLLs load by bare name while the program runs, on
// one system or another (themes, common controls, shell folders, rich edit,
// the COM catalogue, crypto and profile helpers, ...): each name without
// its ".dll" and ended by a NUL, the list by an empty name.
extern const char PreloadedDllNames[];

// For the rest of the process, makes DLLs loaded by bare name come from the
// system directory only where the running Windows offers that. Otherwise it
// takes the current directory out of their search where it can, and loads
// each DLL of PreloadedDllNames by its full path in the system directory
// (their own DLLs searched there first), so that a later load by bare name
// finds the module already loaded; a name the system lacks is passed over.
// The functions are looked up in kernel32 at run time, so that older
// systems still start; defaultDirectoriesName is the name looked up for
// SetDefaultDllDirectories (a test passes a name kernel32 lacks, or null, to
// take the path of the older systems). A load with a full path is not
// affected. Sets DllSearchMode.
DllSearch RestrictDllSearch(const char* defaultDirectoriesName = "SetDefaultDllDirectories");

// The LoadLibraryExA flags for a module loaded by its full path whose own
// DLLs lie beside it (a self-registering module): with the system directory
// only, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;
// otherwise LOAD_WITH_ALTERED_SEARCH_PATH, which searches the module's own
// folder first.
unsigned long NeighbourDllLoadFlags();

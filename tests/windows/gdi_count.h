// The number of GDI objects this process holds, for tests that check that a
// drawing routine gives back everything it made. Windows counts them in
// GetGuiResources; Wine's is a stub that returns 0, and there the objects
// are counted in the process's GDI handle table (the PEB's
// GdiSharedHandleTable, 24-byte entries, in use while their type is not 0).
#pragma once

#include <windows.h>
#include <winternl.h>

#include <cstdint>

namespace gdicount {

struct WineHandleEntry {
  uint64_t object;
  uint32_t owner;
  uint16_t unique;
  uint8_t type;
  uint8_t flags;
  uint64_t userPointer;
};
static_assert(sizeof(WineHandleEntry) == 24, "Wine's GDI_HANDLE_ENTRY");

inline unsigned CountGdiObjects() {
  DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  if (counted != 0 || GetProcAddress(ntdll, "wine_get_version") == nullptr) return counted;
  using Query = LONG(NTAPI*)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);
  auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION basic = {};
  if (query == nullptr ||
      query(GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0)
    return 0;
  const char* peb = reinterpret_cast<const char*>(basic.PebBaseAddress);
  const WineHandleEntry* table = *reinterpret_cast<const WineHandleEntry* const*>(peb + 0x94);
  unsigned inUse = 0;
  for (unsigned i = 0; i < 0x10000; ++i) inUse += table[i].type != 0;
  return inUse;
}

}  // namespace gdicount

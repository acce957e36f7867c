#include "support/import_patch.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace testsupport {
namespace {

// Writes a pointer into an import entry, which the loader may have left
// read-only.
void WriteSlot(void** slot, void* value) {
  DWORD protection = 0;
  if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection)) return;
  *slot = value;
  DWORD unused = 0;
  VirtualProtect(slot, sizeof *slot, protection, &unused);
}

// The import entry of dll!function in the module, or null. The name table
// (OriginalFirstThunk) and the address table (FirstThunk) run in step.
void** FindImportSlot(HMODULE module, const char* dll, const char* function) {
  const uint8_t* base = reinterpret_cast<const uint8_t*>(module);
  const IMAGE_NT_HEADERS* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& table =
      headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (table.VirtualAddress == 0) return nullptr;
  for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + table.VirtualAddress);
       entry->Name != 0; ++entry) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), dll) != 0) continue;
    if (entry->OriginalFirstThunk == 0) continue;
    auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(const_cast<uint8_t*>(base) + entry->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
        return reinterpret_cast<void**>(&slots->u1.Function);
    }
  }
  return nullptr;
}

}  // namespace

ScopedImportPatch::ScopedImportPatch(const char* dll, const char* function, void* replacement) {
  void** slot = FindImportSlot(GetModuleHandleA(nullptr), dll, function);
  if (slot == nullptr) return;
  void* original = *slot;
  WriteSlot(slot, replacement);
  if (*slot != replacement) return;
  slot_ = slot;
  original_ = original;
}

ScopedImportPatch::~ScopedImportPatch() {
  if (slot_ != nullptr) WriteSlot(slot_, original_);
}

}  // namespace testsupport

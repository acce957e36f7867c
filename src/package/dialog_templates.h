// Working copies of the dialog templates: template N is copied out of the
// TemplateBlock into moveable global memory for each use.
#pragma once

#include <cstdint>

#include "package/dialog_template_walk.h"

constexpr unsigned DialogCopySize = 16384;

enum DialogTemplateNumber : int {
  TemplateFrameWindowed = 0,
  TemplateFrameFullScreen = 1,
  TemplateDirectoryPage = 2,
  TemplateInformationPage = 3,
  TemplateProgressPage = 4,
  TemplateWelcomePage = 5,
  TemplateFinishPage = 6,
  TemplateDirectoryBrowser = 7,
  TemplateClosingPage = 8,
};

// A locked, zero-filled 16 KB copy holding the template and what follows it
// in the block, or null when no copy can be made: no such template (no
// entry, or one that points outside the block), or no memory. The copy may
// still be damaged: see DialogCopyEndsInside.
void* CopyDialogTemplate(int number);
// Whether the setup data has template number (an entry that points inside
// the block): a copy that fails for it failed for lack of memory.
bool HasDialogTemplate(int number);
// Whether the template in a working copy ends inside it
// (DialogTemplateEndsInside). Every copy is asked before it goes to the
// dialog manager or the common dialog; one that does not end inside counts
// as a template that Windows cannot create.
inline bool DialogCopyEndsInside(const void* copy) {
  return DialogTemplateEndsInside(static_cast<const uint8_t*>(copy), DialogCopySize);
}
// Unlocks and frees a working copy.
void FreeDialogTemplate(void* copy);

// Whether a dialog template lies whole inside its working copy, read as the
// dialog manager reads it, before the copy reaches CreateDialogIndirectParamA
// or the common dialog. The setup data carries no checksum; a damaged item
// count or string would otherwise lead the dialog manager past the copy.
// The building tool runs the same walk over every template it stores.
#pragma once

#include <cstdint>

// True when the template at bytes (a DWORD boundary) ends within size bytes:
// its header (classic DLGTEMPLATE or extended DLGTEMPLATEEX), menu, class
// and title, its font block when the style asks for one, and every item with
// its class, title and creation data, each item on a DWORD boundary. False
// when any part would run past the end; for creation data in a classic item
// and an odd creation-data size in an extended one, which dialog managers
// may step over differently; and for a second word of 0xFFFF (the extended
// form's signature) behind a version other than 1: neither form for certain
// (read as a classic header, its style would have every high bit set), so
// it is refused rather than guessed at.
bool DialogTemplateEndsInside(const uint8_t* bytes, uint32_t size);

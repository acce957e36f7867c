/* Added to the linker's default script for the setup program (-T with
   INSERT keeps the default script), which starts at process_entry.cpp
   without the C runtime's start-up code.

   Nothing reads .eh_frame: without exception support nothing unwinds, and
   the start-up code that registered the frames is not linked. Only libgcc's
   helpers (64-bit division) bring any. */
SECTIONS
{
  /DISCARD/ : { *(.eh_frame) }
}
INSERT BEFORE .text;

/* The default script's constructor list holds its two end markers (8 bytes)
   and nothing else: no start-up code would run a global constructor. (A
   destructor registered with atexit fails the link on its own: only the
   start-up code defines atexit.) */
ASSERT(__DTOR_LIST__ - __CTOR_LIST__ == 8,
       "the setup program has a global constructor, but nothing runs it (see process_entry.cpp)")

/* No initialised writable data: its section (.data) would take 512 bytes of
   the file for a few words. A variable that starts as other than zero is
   made const, or kept so that it starts as zero (base/nonzero_start.h). */
ASSERT(__data_end__ == __data_start__,
       "the setup program has initialised writable data (.data): make it const, or let it start as zero (see docs/performance.md)")

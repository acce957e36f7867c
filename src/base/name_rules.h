// Rules for the names that are joined to a folder: the destination names of
// installed files, the Start-menu folders of shortcuts and the names of
// shortcut files. The building tool checks each name by them before it
// stores it, and the program checks each stored name again before it uses
// it, with this one code.
//
// A name is read by characters of an ANSI code page: the second byte of a
// double-byte character is never a separator or a refused character.
#pragma once

#include <cstddef>

// What is wrong with a name, the first problem from its start.
enum NameProblem : int {
  NameGood = 0,
  NameNetworkName,         // begins with two separators: \\server\share
  NameLeadingSeparator,    // begins with one separator: from the drive's root
  NameDriveLetter,         // begins with a drive letter and a colon
  NameEmptyPart,           // empty, or two separators in a row, or one at the end
  NameDotsAndBlanks,       // a part of dots and blanks only other than ".",
                           // such as ".." or ".. " (Windows drops the blank);
                           // a bare name of them, "." too
  NameHasSeparator,        // a '\' or '/' in a name that has no folder part
  NameRefusedCharacter,    // < > : " | ? * or a control character (1 to 31)
  NameReservedDevice,      // CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9,
                           // also with an extension or blanks before the dot
  NameTrailingDotOrBlank,  // a part that ends in a dot or a blank
};

// The rules a name is checked by, as bits. Every name is checked for
// refused characters and reserved device names in each part between
// separators ('\' and '/' both); the bits add to that.
enum NameRules : unsigned {
  // A relative path that stays in the folder it is joined to: no network
  // name, leading separator or drive letter, no part of dots and blanks
  // only but ".". (Windows reads two separators in a row as one.)
  NameRelativePath = 1,
  // One name without any separator, and not of dots and blanks only.
  NameBareName = 2,
  // No part that ends in a dot or a blank (Windows drops them from the name
  // it makes); "." and ".." are passed over here. The building tool refuses
  // such names; the program takes them, as the names are stored.
  NameNoTrailingDotOrBlank = 4,
  // No empty part: the name of a file, which ends in a name.
  NameNoEmptyPart = 8,
};

struct NameCheck {
  // Built by a constructor rather than as an aggregate: GCC keeps the
  // constant aggregates that it copies into a returned NameCheck in writable
  // data, which the setup program has none of (process_entry.ld).
  NameCheck() = default;
  constexpr NameCheck(NameProblem p, std::size_t a, std::size_t l) : problem(p), at(a), length(l) {}
  NameProblem problem;
  std::size_t at;      // offset of the part or character at fault
  std::size_t length;  // its length in bytes
};

// Checks the name by rules, its characters read in code page codePage: 932,
// 936, 949 and 950 have double-byte characters, other numbers none; 0 is the
// ANSI code page the program runs under.
NameCheck CheckName(const char* name, unsigned rules, unsigned codePage = 0);

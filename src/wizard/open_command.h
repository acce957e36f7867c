// The command line that opens a file or a web address through the open
// command registered for a file class, when the shell cannot open it
// itself; and the extension that names a document's file class.
#pragma once

#include <cstddef>

// The most a registry default value takes here, terminator included.
constexpr std::size_t RegistryValueSize = 260;
// Room for a registered command of up to 259 characters with its program
// put in double quotes, a blank, a target of up to 259 characters in double
// quotes and the terminator: 259 + 2 + 1 + 2 + 259 + 1 bytes.
constexpr std::size_t OpenCommandSize = 2 * RegistryValueSize + 4;

// Writes into command (capacity bytes) the registered open command with the
// target in the place of its first placeholder "%1": the command is cut
// there and whatever followed the placeholder is dropped; a command without
// a placeholder is kept whole. The target goes in as one argument:
//  - "%1" in quotes of the command's own ("%1", or "/x=%1" within an open
//    quote): the target stands inside them, and the quote is closed behind
//    it;
//  - a bare "%1", or no placeholder: a blank and the target in double
//    quotes follow the command.
// The target is copied as it is: "%1" or other percent signs in it are
// never read as placeholders.
// The command's program path, when it is not in quotes and holds a blank,
// is put in quotes, so that Windows does not take its first words for a
// program (C:\Program.exe for C:\Program Files\...). The path ends at the
// first blank (or the end of the part kept) that follows ".exe" in any
// case; without such an end, at the first blank when nothing but blanks or
// a quote follows it there.
// Returns 0, with an empty command, when the target holds a double quote
// (it could end its quotes and add arguments of its own), when the end of
// an unquoted program path cannot be told (its first word is followed by
// blanks and then by text that does not begin with a quote, and no word
// ends in ".exe": the command is not run), or when the result does not fit
// the capacity.
int BuildOpenCommand(char* command, std::size_t capacity, const char* registered,
                     const char* target);

// The extension of the file named by path, with its dot: the text from the
// last '.' of the file name (the part after the last backslash) to the end;
// "." when the file name has no dot. Points into path or to a static ".".
const char* DocumentExtension(const char* path);

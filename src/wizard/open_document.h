// Opening the installed document or the maker's web page: by the shell's
// open verb, or, when the shell cannot, by the open command that the
// registry holds for the file class of an extension.
#pragma once

#include <windows.h>

// Opens the destination of DocumentRecord when that file exists and can be
// read; nothing (and no message) when the record is not set, its path does
// not fit its buffer, or the file cannot be opened.
void OpenInstalledDocument();

// Opens target (a file's path or a web address) with ShellExecuteA's open
// verb. When the shell reports failure: reads the file class named by the
// default value of extension (with its dot) under HKEY_CLASSES_ROOT and
// the command line of that class's shell\open\command key, and starts the
// command with the target as its one argument (BuildOpenCommand) through
// WinExec. Nothing happens, and nothing is reported, when a key or value is
// missing or longer than 259 characters, when the command does not fit its
// buffer, or when the target holds a double quote. Returns at once; the
// program that opens the target runs by itself.
void OpenWithAssociation(const char* target, const char* extension);

// Reads the default value of the key subkey under root into out (at least
// RegistryValueSize bytes, open_command.h): 0 when it was read, else the
// Windows error code (of opening the key, or of the query: a value longer
// than 259 characters gives ERROR_MORE_DATA). The value is always
// terminated inside the buffer, even when the registry holds it without a
// terminator. A key without a default value reads as the empty text, as
// the system's query reports it.
LONG ReadRegistryDefault(HKEY root, const char* subkey, char* out);

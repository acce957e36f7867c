// Setup errors and the messages of string group 6.
#pragma once

#include <cstddef>
#include <cstdint>

// Values of SetupErrorCode; each non-zero value is also the index of the
// message in group 6 that describes it.
enum SetupError : int32_t {
  ErrorNone = 0,
  ErrorAccess = 9,         // returned by the space check only
  ErrorNoSpace = 11,       // returned by the space check only
  ErrorCancelled = 15,
  ErrorOpenFailed = 16,
  ErrorCreateFailed = 17,
  ErrorChecksum = 21,
  ErrorNotReplaced = 22,
};

// Message numbers of group 6 that have no SetupError of their own.
enum SetupMessage : int {
  MessageSetupTitle = 0,
  MessageChecking = 4,         // status text while the directory is checked
  MessageCannotCreate = 5,     // the directory cannot be made current
  MessageCreateDirectory = 6,  // the directory does not exist: create it?
  MessageReadOnlyFiles = 7,    // read-only files will be overwritten: go on?
  MessageCheckFailed = 8,      // followed by the formatted check result
  MessageCancelInstall = 13,
  MessageSetupCancelled = 15,  // the cancel notice, also ErrorCancelled's message
  MessageCancelSetup = 14,
  MessageInsertDisk = 28,
  MessageNewerExists = 29,    // the existing file is newer: replace it?
  MessageOtherLanguage = 30,  // the existing file is of another language
  MessageIncomplete = 31,
};

constexpr int MessageGroup = 6;
constexpr std::size_t SetupMessageBufferSize = 1024;

extern int32_t SetupErrorCode;
// The one empty string returned for every missing string.
extern const char EmptyString[1];

// Writes message (6, number) into buffer (SetupMessageBufferSize bytes).
// A text holding "%s" gets MessageArgument in its place (and "%%" becomes
// "%"); any other text is copied unchanged. At most 1023 characters.
void FormatSetupMessage(char* buffer, int number);

// Copies text (at most 259 characters) into MessageArgument.
void SetMessageArgument(const char* text);

// The relaunch from a removable disk: the program part is copied to a
// temporary file in a new folder of its own, which is started with the
// setup file's path and the DEL switch, so that the disk can be changed
// while the setup runs.
#pragma once

#include <cstddef>

// The name of the temporary copy in its new folder.
constexpr char RelaunchCopyName[] = "_inst0.exe";
// The name pattern of the folder that holds the copy, with a number that
// cannot be foreseen, and how many numbers are tried.
constexpr char RelaunchFolderPattern[] = "_inst%08X";
constexpr unsigned RelaunchFolderAttempts = 16;

// 1 when the program's own file (module path in DestinationPath) lies on a
// removable drive. A path that begins with two backslashes never does.
int StartedFromRemovableDrive();

// The command that starts the copy: the copy's path in double quotes, then
// /S with the setup file's path in double quotes, then /DEL. 0 when it does
// not fit the capacity (the command is then empty).
int BuildRelaunchCommand(char* command, std::size_t capacity, const char* copyPath,
                         const char* setupFilePath);

// Creates a new folder of its own in the directory that
// ReadPrivateFolderParent gives (the Windows directory's Temp where the
// token's owner is not its user, else the temporary directory), under a name
// that cannot be foreseen (RelaunchFolderPattern with a number of
// UnforeseeableNumber, CreatePrivateFolder); a folder of that name that
// exists already is never used, another name is tried. Its path stays in
// folder (PathBufferSize bytes). 0 when the directory leaves no room for
// the name or no folder could be created.
int CreateRelaunchFolder(char* folder);

// When the program was started from a removable drive: creates a new folder
// "_inst<8 hex digits>" (CreateRelaunchFolder, CreatePrivateFolder:
// never one that exists already; on the NT family for the token's owner
// alone), copies the first SetupDataOffset bytes of SetupFilePath to a new
// file RelaunchCopyName in it, closes it and starts it with the show
// command. On the NT family it then schedules the copy's deletion and after
// it the folder's at the next restart. 1 when the copy was started: the
// caller ends. 0 when the program goes on where it is: not on a removable
// drive, no room for the names within 260 bytes, no folder or no copy, a
// copy that could not be made whole or could not be started (the copy and
// the folder are then deleted again).
int RelaunchFromTemporaryCopy(int showCommand);

// Schedules the program's own file (module path in DestinationPath) for
// deletion at the next restart.
void ScheduleOwnDeletion();

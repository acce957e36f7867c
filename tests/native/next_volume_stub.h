// The decoder's byte source asks the setup package for the next data volume;
// native tests answer from a queue of open files instead (the Windows tests
// use the real one, with its prompts).
#pragma once

#include <deque>

#include "base/file_io.h"

// Handles that the next calls of OpenNextVolume return, in order; when the
// queue is empty it returns InvalidFile (a give-up).
extern std::deque<FileHandle> NextVolumes;
extern int NextVolumeCalls;

// The program's start-up and release: one running instance at a time, OLE,
// the dialog brush and the seven path buffers.
#pragma once

#include <windows.h>

// Results of InitInstance.
enum InstanceResult : int {
  InstanceRunning = 0,    // another instance runs; it was brought to the front
  InstanceReady = 1,      // set up: go on
  InstanceNoMemory = -1,  // the path buffers cannot be had
};

// When a window of class QuenlatClass exists, brings it (and its last active
// pop-up) to the front, restores it when it is minimised and returns
// InstanceRunning. Otherwise keeps the instance in ProgramInstance, starts
// OLE (result not looked at), creates the dialog brush, allocates the path
// buffers and stores the program's own path in SetupFilePath.
int InitInstance(HINSTANCE instance);

// Releases what InitInstance set up: OLE, the path buffers (in the order of
// their allocation), then the dialog brush and font.
void ExitInstance();

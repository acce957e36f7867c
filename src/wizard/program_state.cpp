/*
 * Defines the process-wide instance and screen values, which start as zero or null until set.
 */
#include "wizard/program_state.h"

HINSTANCE ProgramInstance;
int ScreenWidth;
int ScreenHeight;
int ScreenCenterX;
int ScreenCenterY;

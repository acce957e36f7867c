// Self-registration of the installed COM servers and other modules that
// export DllRegisterServer.
#pragma once

// Loads the module at path by that full path (LOAD_WITH_ALTERED_SEARCH_PATH:
// the DLLs it depends on are looked for beside it first, not beside the
// setup program), calls its DllRegisterServer when it exports one (the
// result is not looked at) and frees it. A module that does not load is
// passed over; the system shows no box for it.
void RegisterModule(const char* path);

// RegisterModule for the destination of every record of the file list whose
// registration is RegistrationModule, in list order and whatever its status.
// A destination that does not fit its buffer is passed over.
void RegisterAllModules();

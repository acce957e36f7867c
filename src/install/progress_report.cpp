#include "install/progress_report.h"

ProgressReport InstallProgress;

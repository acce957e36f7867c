// Schedules replacements and deletions at the next start as the setup
// program does, as the Windows family that it is presented as:
//   reboot_probe.exe {delete PATH | replace NEW EXISTING}...
// The operations run in the order given. Exit code: IsNtFamily (1 for the
// NT family, 0 for the 9x family) plus 16 for each operation that was not
// recorded; 100 for a command line it cannot read.
#include <cstring>

#include "base/system_family.h"
#include "install/reboot_replace.h"

int main(int argc, char** argv) {
  DetectNtFamily();
  int refused = 0;
  for (int i = 1; i < argc;) {
    if (std::strcmp(argv[i], "delete") == 0 && i + 1 < argc) {
      if (!ScheduleAtReboot(nullptr, argv[i + 1])) ++refused;
      i += 2;
    } else if (std::strcmp(argv[i], "replace") == 0 && i + 2 < argc) {
      if (!ScheduleAtReboot(argv[i + 1], argv[i + 2])) ++refused;
      i += 3;
    } else {
      return 100;
    }
  }
  return IsNtFamily + 16 * refused;
}

// The installation directory recorded for the product: a registry value,
// an INI-file key, or both, as SetupFlags asks.
#pragma once

// With SetupDirToRegistry and an InstallDirRegKey: the REG_SZ value
// InstallDirRegValue (absent: the key's default value) under that key of the
// root RootKeyForIndex(InstallDirRootIndex) gives, the key created when
// missing. With SetupDirToIni and InstallDirIniFile, InstallDirIniSection and
// InstallDirIniKey all present: that key of the INI file, which is then
// flushed to disk. The text is InstallDir as it stands (the caller strips its
// trailing backslash). Nothing is reported.
void WriteInstallDirValues();

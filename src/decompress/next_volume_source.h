// How the byte source reaches the next data volume: through a function that
// the data stream hands it when it opens. The function returns the handle to
// go on with, positioned at the next data byte, or InvalidFile to give up.
// While none is set, a volume that ends inside a limited stream is a give-up.
#pragma once

#include "base/file_io.h"

using NextVolumeFunction = FileHandle (*)();
extern NextVolumeFunction NextVolumeSource;

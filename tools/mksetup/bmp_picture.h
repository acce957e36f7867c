// The check of a picture (FramePicture, BackgroundPicture): a BMP file image
// that the program can draw. The program takes the 40-byte
// BITMAPINFOHEADER, the colour table right after it, and the pixels right
// after the colour table.
#pragma once

#include <optional>
#include <string>

#include "mksetup/byte_buffer.h"

// The picture as the setup stores it, or nullopt with *problem saying what
// is wrong. Required: the 'BM' file header and a 40-byte BITMAPINFOHEADER;
// positive width and height (bottom-up rows); 1, 4, 8, 16, 24 or 32 bits
// per pixel; BI_RGB, or BI_RLE8 with 8 and BI_RLE4 with 4 bits (no
// bit-field masks); for up to 8 bits at most 2^bits colours; the colour
// table (biClrUsed entries, or 2^bits when that is 0 for up to 8 bits)
// and the pixels inside the file: ((width * bits + 31) / 32) * 4 bytes a
// row for BI_RGB, biSizeImage bytes (not 0) for the RLE forms. bfOffBits
// may not point into the headers or the colour table. A gap between the
// colour table and bfOffBits is taken out: the image is returned with the
// pixels moved up to the colour table's end and bfOffBits and bfSize set
// to match. Any other image is returned unchanged.
std::optional<Bytes> PrepareBmp(const Bytes& file, std::string* problem);

// Picture files made in memory for the texture tests: PNG, JPEG, BMP and TGA through
// stb_image_write, and DDS files written field by field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

// argb: w x h pixels, top row first. kind: "png", "jpg", "bmp" or "tga".
Bytes EncodePicture(const std::string& kind, int w, int h, const std::vector<uint32_t>& argb);
// A picture whose pixel (x, y) is PatternPixel(x, y).
Bytes PatternPicture(const std::string& kind, int w, int h);
uint32_t PatternPixel(int x, int y);

// A DDS file: the 128-byte header for w x h with the pixel format, then the data.
// fourCC "DXT1", "DXT3" or "DXT5"; or plain pixels of bits per pixel with the masks.
Bytes DdsCompressed(const char* fourCC, uint32_t w, uint32_t h, const Bytes& blocks);
Bytes DdsPlain(uint32_t w, uint32_t h, uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a,
               const Bytes& pixels);

}  // namespace testsupport

#pragma once
// Picture file formats: decoding from memory into a TDBitmap and encoding a
// TDBitmap into memory. PNG, JPEG, GIF and TGA go through stb_image; BMP,
// icons and PPM have readers of our own. Every reader stays within the bytes
// it is given, and pictures larger than the limits below are refused.
// Run-length BMPs, which stb_image lacks, are ours too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TDBitmap;

constexpr int32_t MaxPictureSide = 32767;
constexpr int64_t MaxPicturePixels = int64_t{1} << 26;

enum class TDecodeStatus {
  Ok,
  NotHandled,  // the own BMP reader leaves this variant to the general reader
  Truncated,   // the data ends before the picture does
  NotBitmap,   // a BMP file without "BM"
  Failed       // anything else; Error says what
};
struct TDecodeResult {
  TDecodeStatus Status = TDecodeStatus::Ok;
  std::string Error;
};

// "bmp", "jpg", "jpeg", "jfif", "gif", "png", "ppm", "tga" or "ico".
bool IsPictureExtension(std::string_view Ext);

// Decodes a picture of the format named by the lower-case extension (without
// its dot). On success the bitmap holds the picture with its Transparent and
// TransparentColor; otherwise it is empty.
TDecodeResult DecodePicture(std::string_view Ext, const uint8_t* Data, size_t Size, TDBitmap& Bitmap);
// The own BMP reader alone: uncompressed 4, 8, 24 and 32 bits per pixel.
TDecodeResult DecodeOwnBMP(const uint8_t* Data, size_t Size, TDBitmap& Bitmap);
// The run-length BMP reader alone: 8 bits (RLE8) and 4 bits (RLE4).
TDecodeResult DecodeRLEBMP(const uint8_t* Data, size_t Size, TDBitmap& Bitmap);

// Encodes the picture in the format of the extension; false for a format we
// do not write ("bmp", "jpg", "jpeg", "jfif", "gif", "png", "ppm", "tga" are
// written). Throws std::runtime_error when the encoder fails.
bool EncodePicture(std::string_view Ext, const TDBitmap& Bitmap, std::vector<uint8_t>& Out);

// The picture readers of our own (BMP with and without run lengths, icons,
// PPM) on arbitrary bytes: they must fail cleanly, never read or write
// outside the data and the picture.
#include <cstddef>
#include <cstdint>

#include "bitmap/uDBitmap.h"
#include "bitmap/uPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TDBitmap b;
  DecodeOwnBMP(data, size, b);
  DecodeRLEBMP(data, size, b);
  DecodePicture("ico", data, size, b);
  DecodePicture("ppm", data, size, b);
  // Whatever was decoded is a consistent picture.
  if (!b.Empty()) {
    volatile uint32_t last = b.Pixel(b.Width() - 1, b.Height() - 1);
    (void)last;
  }
  return 0;
}

#pragma once
// Memory for the pixels of a picture: 32-bit pixels (blue, green, red, unused),
// rows top-down, each row 4 × width bytes, zero-filled. On Windows the memory
// is a DIB section selected into a memory device context of its own, so that
// GDI text and the bitmap library draw into the same pixels.
#include <cstdint>
#include <memory>

class TPixelMemory {
 public:
  virtual ~TPixelMemory() = default;
  TPixelMemory(const TPixelMemory&) = delete;
  TPixelMemory& operator=(const TPixelMemory&) = delete;

  uint32_t* Bits() const { return FBits; }
  // The platform's bitmap (HBITMAP) and the device context it is selected
  // into (HDC); null where the platform has none.
  virtual void* BitmapHandle() const { return nullptr; }
  virtual void* DC() const { return nullptr; }
  // Waits until drawing the platform has queued on DC() has reached the pixels.
  virtual void Flush() const {}

 protected:
  TPixelMemory() = default;
  uint32_t* FBits = nullptr;
};

// Pixels of a Width × Height picture (both at least 1). Throws std::bad_alloc
// when the system cannot provide them.
std::unique_ptr<TPixelMemory> AllocatePixels(int Width, int Height);

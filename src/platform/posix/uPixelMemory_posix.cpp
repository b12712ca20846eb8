/*
 * Allocates a zeroed block of 32-bit pixels, owned by a THeapPixels that frees it on destruction.
 * Bad sizes and failed allocations alike throw std::bad_alloc.
 */
#include "platform/uPixelMemory.h"

#include <cstdlib>
#include <limits>
#include <new>

namespace {
class THeapPixels final : public TPixelMemory {
 public:
  explicit THeapPixels(size_t Count) {
    // calloc: large pictures get zeroed pages from the system without a pass.
    FBits = static_cast<uint32_t*>(std::calloc(Count, sizeof(uint32_t)));
    if (!FBits) throw std::bad_alloc();
  }
  ~THeapPixels() override { std::free(FBits); }
};
}  // namespace

std::unique_ptr<TPixelMemory> AllocatePixels(int Width, int Height) {
  if (Width < 1 || Height < 1) throw std::bad_alloc();
  uint64_t count = static_cast<uint64_t>(Width) * static_cast<uint64_t>(Height);
  // Checked in 64 bits before narrowing, so the byte count cannot wrap where size_t is 32 bits.
  if (count > std::numeric_limits<size_t>::max() / sizeof(uint32_t)) throw std::bad_alloc();
  return std::make_unique<THeapPixels>(static_cast<size_t>(count));
}

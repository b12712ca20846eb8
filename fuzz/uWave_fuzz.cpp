// The wave reader on arbitrary bytes: whatever the sizes and counts inside
// say, it reads and allocates nothing beyond the data, and what it keeps is
// consistent enough to convert and measure.
#include <cstdint>
#include <cstdlib>

#include "diag/uMsg.h"
#include "files/uWave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  for (bool headerOnly : {false, true}) {
    TWave wave;
    wave.HeaderOnly = headerOnly;
    wave.LoadFromMemory(Data, Size, "fuzz.wav");
    if (!wave.Image.empty() && static_cast<int64_t>(wave.Image.size()) != wave.HeaderSize + wave.DataBytes)
      std::abort();
    if (!headerOnly && wave.Image.size() > 2 * Size + 44) std::abort();
    auto stereo = wave.ConvertChannels(2, 40000, 20000);
    // No count read from a file makes a length negative.
    if (wave.LengthMs() < 0 || stereo->LengthMs() < 0) std::abort();
    // What is played is a frame format the system can take.
    if (wave.Playable() && (stereo->Format.BlockAlign == 0 || !stereo->Playable())) std::abort();
  }
  // The reports of this input are not kept for the next one.
  MessageList.clear();
  return 0;
}

#pragma once
// Wave sounds: the RIFF/WAVE reader that checks a file and reports what is
// damaged (and reads on), A-law and u-law decoded to 16-bit PCM, the stereo
// copy with left and right volumes that is played, and a wave's length.
// Sizes inside a file are not trusted: nothing is read or allocated beyond
// the file's own bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The first 16 bytes of a "fmt " chunk.
struct TWaveFormat {
  // 1 PCM, 2 MS ADPCM, 6 A-law, 7 u-law, 17 IMA ADPCM; an extensible
  // header's sub-format where it names one of the standard tags.
  uint16_t FormatTag = 0;
  uint16_t Channels = 0;
  uint32_t SamplesPerSec = 0;
  uint32_t AvgBytesPerSec = 0;
  uint16_t BlockAlign = 0;
  uint16_t BitsPerSample = 0;
};
constexpr uint16_t WavePCM = 1, WaveALaw = 6, WaveMuLaw = 7, WaveExtensible = 0xFFFE;
// The header the program writes in front of the waves it builds.
constexpr int32_t CanonicalHeaderSize = 44;

class TWave {
 public:
  TWave() = default;
  // A PCM wave without samples.
  TWave(uint16_t Channels, uint32_t SamplesPerSec, uint16_t BitsPerSample);

  // Reads a wave file; what is damaged is reported and reading goes on.
  // False only when the file could not be opened (reported by the file).
  bool LoadFromFile(const std::string& FileName);
  // The same for the bytes of a file; FileName is only named in messages.
  void LoadFromMemory(const uint8_t* Data, size_t Size, const std::string& FileName);

  // Resizes the samples (their content undefined) behind a canonical header.
  void SetSampleCount(int32_t Count);
  // A 2-channel PCM copy, volumes 0 .. 65536 (full); 8 and 16-bit samples
  // are converted, others give silence.
  std::unique_ptr<TWave> ConvertChannels(int Channels, int LeftVolume, int RightVolume) const;
  // Rounded to the millisecond; 0 without a sample rate.
  int32_t LengthMs() const;
  // The samples are what ConvertChannels converts: 8 or 16-bit PCM (an
  // extensible header with a PCM sub-format, A-law and u-law included).
  // Other formats are read and measured, but play as silence.
  bool Playable() const;

  const uint8_t* Samples() const { return Image.data() + HeaderSize; }
  uint8_t* Samples() { return Image.data() + HeaderSize; }

  TWaveFormat Format;
  int32_t SampleCount = 0;
  // Offset of the first sample byte inside Image.
  int32_t HeaderSize = 0;
  int64_t DataBytes = 0;
  // A playable RIFF image: the bytes before the samples, then the samples.
  std::vector<uint8_t> Image;
  // Loading reads the format and the counts, not the samples.
  bool HeaderOnly = false;
  // Loading reports nothing of what is damaged (a look at a file's length
  // and format; the load that plays it reports).
  bool Quiet = false;

  // Where the bytes of a wave are read from (a file, a memory block).
  class TSource;

 private:
  void Load(TSource& Source);
  void FileProblem(const TSource& Source, std::string_view Text) const;
  void ReadSamples(TSource& Source, int64_t Start);
  void DecodeG711();
  void WriteCanonicalHeader();
};

// The format and counts of a wave file, quietly; an empty wave when the
// file does not exist.
TWave ReadWaveHeader(const std::string& FileName);
// The length of a wave file in milliseconds; 0 when it does not exist.
int32_t GetWaveLength(const std::string& FileName);

// The volumes that place a sound at X within 0 .. Width: X = 0 all left,
// X = Width all right. A width of 0 or less plays both sides full.
struct TPanVolumes {
  int Left;
  int Right;
};
TPanVolumes PanVolumes(int X, int Width);

// The 16-bit value of a G.711 byte.
int16_t ALawToLinear(uint8_t Code);
int16_t MuLawToLinear(uint8_t Code);

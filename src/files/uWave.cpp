/*
 * Parses RIFF chunks from a file or a memory block into a format, a frame count and an image of
 * the bytes up to the end of the samples. Load walks the chunks through a TSource and hands the
 * data chunk to ReadSamples, which has A-law and u-law expanded to 16-bit PCM behind a new 44-byte
 * header. Samples() is computed from Image and HeaderSize, so a step that rebuilds the image must
 * set both and fetch its pointers afterwards. ConvertChannels and LengthMs work from the state
 * that loading or SetSampleCount leaves behind.
 */
#include "files/uWave.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "diag/uMsg.h"
#include "files/uFile.h"
#include "platform/uPlatformFile.h"

// Where the bytes of a wave come from: a file or a memory block.
class TWave::TSource {
 public:
  explicit TSource(std::string FileName) : FileName(std::move(FileName)) {}
  virtual ~TSource() = default;
  virtual int64_t Size() const = 0;
  // Count bytes at Pos, all within Size.
  virtual bool ReadAt(int64_t Pos, void* Buffer, int64_t Count) = 0;
  const std::string FileName;
};

namespace {

class TMemorySource : public TWave::TSource {
 public:
  // The block is not copied: it must outlive the source.
  TMemorySource(const uint8_t* Data, size_t Size, std::string FileName)
      : TSource(std::move(FileName)), Data(Data), Bytes(static_cast<int64_t>(Size)) {}
  int64_t Size() const override { return Bytes; }
  bool ReadAt(int64_t Pos, void* Buffer, int64_t Count) override {
    if (Pos < 0 || Count < 0 || Pos + Count > Bytes) return false;
    if (Count) std::memcpy(Buffer, Data + Pos, static_cast<size_t>(Count));
    return true;
  }

 private:
  const uint8_t* Data;
  int64_t Bytes;
};

class TFileSource : public TWave::TSource {
 public:
  // Refers to the caller's open file, so LoadFromFile closes it only after Load has returned.
  TFileSource(TFile& File, std::string FileName) : TSource(std::move(FileName)), File(File) {}
  int64_t Size() const override { return File.FileSize(); }
  bool ReadAt(int64_t Pos, void* Buffer, int64_t Count) override {
    return File.Seek(Pos) && File.ReadBlock(Buffer, Count);
  }

 private:
  TFile& File;
};

// The top byte is widened to unsigned first, as shifting it by 24 as an int could reach the sign
// bit.
uint32_t Get32(const uint8_t* P) { return P[0] | P[1] << 8 | P[2] << 16 | static_cast<uint32_t>(P[3]) << 24; }
uint16_t Get16(const uint8_t* P) { return static_cast<uint16_t>(P[0] | P[1] << 8); }
void Put32(uint8_t* P, uint32_t V) {
  for (int i = 0; i < 4; ++i) P[i] = static_cast<uint8_t>(V >> (8 * i));
}
void Put16(uint8_t* P, uint16_t V) {
  P[0] = static_cast<uint8_t>(V);
  P[1] = static_cast<uint8_t>(V >> 8);
}
bool IsId(const uint8_t* P, const char* Id) { return std::memcmp(P, Id, 4) == 0; }

TWaveFormat FormatOf(const uint8_t* P) {
  return {Get16(P), Get16(P + 2), Get32(P + 4), Get32(P + 8), Get16(P + 12), Get16(P + 14)};
}

int64_t CeilDiv8(int64_t Bits) { return (Bits + 7) / 8; }

// Sample frames that Bytes of data hold at this format; 0 when a frame has no size.
int64_t FramesIn(int64_t Bytes, const TWaveFormat& Format) {
  // Computed in bits, so sample sizes that are not whole bytes work too; a partial frame at the
  // end is dropped. 176400 bytes of 16-bit stereo are 176400 * 8 / 32 = 44100 frames.
  const int64_t frameBits = int64_t{Format.BitsPerSample} * Format.Channels;
  return frameBits > 0 ? Bytes * 8 / frameBits : 0;
}

// Bytes 2 .. 15 of every sub-format identifier of the extensible header;
// bytes 0 and 1 are the format tag.
constexpr uint8_t SubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Counts in a file are unsigned 32-bit and may exceed what SampleCount can hold.
int32_t ClampCount(int64_t Count) {
  return static_cast<int32_t>(std::clamp<int64_t>(Count, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

// The XOR undoes the inversion of every other bit that A-law applies. Then bit 7 set means
// positive, bits 4 to 6 are the segment and bits 0 to 3 the step within it. 0xD5 becomes 0x80 and
// gives 8, the smallest positive value; 0xAA becomes 0xFF and gives (240 + 264) << 6 = 32256.
int16_t ALawToLinear(uint8_t Code) {
  Code ^= 0x55;
  int t = (Code & 0x0F) << 4;
  const int segment = (Code & 0x70) >> 4;
  if (segment == 0)
    t += 8;
  else
    t = (t + 0x108) << (segment - 1);
  return static_cast<int16_t>((Code & 0x80) ? t : -t);
}

// All bits are stored inverted, and here bit 7 set after the inversion means negative. The bias
// 0x84 is added before the shift and taken off after it: 0xFF gives 132 - 132 = 0, and 0x00 gives
// 132 - (252 << 7) = -32124.
int16_t MuLawToLinear(uint8_t Code) {
  Code = static_cast<uint8_t>(~Code);
  int t = (((Code & 0x0F) << 3) + 0x84) << ((Code & 0x70) >> 4);
  return static_cast<int16_t>((Code & 0x80) ? 0x84 - t : t - 0x84);
}

TWave::TWave(uint16_t Channels, uint32_t SamplesPerSec, uint16_t BitsPerSample) {
  Format.FormatTag = WavePCM;
  Format.Channels = Channels;
  Format.SamplesPerSec = SamplesPerSec;
  Format.BitsPerSample = BitsPerSample;
  // The product is formed in 64 bits. For 16-bit stereo at 44100 this gives 176400 bytes a second
  // and a block of 4.
  Format.AvgBytesPerSec = static_cast<uint32_t>(CeilDiv8(int64_t{Channels} * BitsPerSample * SamplesPerSec));
  Format.BlockAlign = static_cast<uint16_t>(CeilDiv8(int64_t{Channels} * BitsPerSample));
}

bool TWave::LoadFromFile(const std::string& FileName) {
  TFile file;
  if (!file.Open(FileName, fmReadOnly, SequentialScan | NoByteOrderMark)) return false;
  TFileSource source(file, FileName);
  // Damage found by Load does not change the result: the file was opened, so it stays true.
  Load(source);
  file.Close();
  return true;
}

void TWave::LoadFromMemory(const uint8_t* Data, size_t Size, const std::string& FileName) {
  TMemorySource source(Data, Size, FileName);
  Load(source);
}

void TWave::Load(TSource& Source) {
  SampleCount = 0;
  const int64_t size = Source.Size();
  uint8_t header[12];
  if (size < 12 || !Source.ReadAt(0, header, 12)) {
    FileProblem(Source, "File truncated.");
  } else if (!IsId(header, "RIFF")) {
    FileProblem(Source, "File is not wave.");
  } else {
    if (Get32(header + 4) != static_cast<uint64_t>(size - 8)) FileProblem(Source, "Wave bytes following repaired.");
    if (!IsId(header + 8, "WAVE")) FileProblem(Source, "File is not wave.");
  }

  // Chunks from offset 12; a LIST chunk's sub-chunks are read up to its
  // end. The nesting is kept in a list, not on the call stack, so that a
  // file of nested lists cannot exhaust it.
  std::vector<int64_t> listEnds;
  // The walk starts here even after a bad header, to recover what it can; below 12 bytes it ends
  // at once. Each round moves on by at least the 8 bytes of a chunk header, so the loop ends on
  // any input.
  int64_t pos = 12;
  bool truncated = false;
  for (;;) {
    while (!listEnds.empty() && pos >= listEnds.back()) listEnds.pop_back();
    const int64_t end = listEnds.empty() ? size : listEnds.back();
    if (pos >= end) break;
    uint8_t chunk[8];
    if (pos + 8 > size || !Source.ReadAt(pos, chunk, 8)) {
      truncated = true;
      break;
    }
    const int64_t start = pos + 8;
    // Kept in 64 bits, so a size near 4 GiB cannot wrap the position computed from it.
    const int64_t chunkSize = Get32(chunk + 4);
    // What the chunk says it holds, and what the file has of it.
    const int64_t present = std::min(chunkSize, size - start);
    if (present < chunkSize) truncated = true;
    if (IsId(chunk, "fmt ")) {
      // Room for the extensible layout: 16 common bytes, 2 for the extension's size and 22 of
      // extension. A shorter chunk leaves the rest zero.
      uint8_t format[40] = {};
      if (present >= 16 && Source.ReadAt(start, format, std::min<int64_t>(present, 40)))
        Format = FormatOf(format);
      else
        truncated = true;
      // The extensible header names its real format in its sub-format:
      // a PCM file of most recorders is read as the PCM it is.
      if (Format.FormatTag == WaveExtensible && present >= 40 && Get16(format + 16) >= 22 &&
          std::memcmp(format + 26, SubFormatTail, sizeof SubFormatTail) == 0)
        Format.FormatTag = Get16(format + 24);
    } else if (IsId(chunk, "fact")) {
      uint8_t count[4];
      // A count above 0 from here takes precedence over the one computed from the data chunk,
      // provided this chunk comes first.
      if (present >= 4 && Source.ReadAt(start, count, 4))
        SampleCount = ClampCount(Get32(count));
      else
        truncated = true;
    } else if (IsId(chunk, "data")) {
      DataBytes = present;
      // Uses the format read so far, so the "fmt " chunk has to precede the data for this count to
      // be right.
      if (SampleCount <= 0) SampleCount = ClampCount(FramesIn(DataBytes, Format));
      if (!HeaderOnly) ReadSamples(Source, start);
    } else if (IsId(chunk, "LIST")) {
      // The end is cut to the file's size, so that the sub-chunks of a truncated list are still
      // visited.
      listEnds.push_back(start + present);
      pos = start + 4;  // after the list type
      continue;
    } else if (!IsId(chunk, "ICRD") && !IsId(chunk, "IENG") && !IsId(chunk, "ISBJ") && !IsId(chunk, "ICOP") &&
               !IsId(chunk, "DISP") && !IsId(chunk, "ISFT") && !IsId(chunk, "ICMT")) {
      if (!Quiet)
        Warning("Unknown chunk id %1 in file %2!",
                {std::string(reinterpret_cast<const char*>(chunk), 4), Source.FileName});
    }
    // Chunks begin on even offsets.
    pos = start + chunkSize + (chunkSize & 1);
  }
  // Uncompressed formats cannot have more frames than their data holds;
  // compressed ones hold fewer than their bits per sample allow (and their
  // count is not a sign of a cut file).
  const uint16_t tag = Format.FormatTag;
  // Decoded A-law and u-law give the same count as before, since bytes and bits per sample both
  // doubled. Their own tags still occur below when only the header was read. With 8-bit mono, a
  // count of 1000 over 800 data bytes is cut to 800 and reported.
  const int64_t frames = FramesIn(DataBytes, Format);
  if (SampleCount > frames) {
    if (tag == WavePCM || tag == WaveALaw || tag == WaveMuLaw) {
      truncated = true;
      SampleCount = ClampCount(frames);
    } else if (frames > 0) {
      SampleCount = ClampCount(frames);
    }
  }
  if (truncated) FileProblem(Source, "File truncated.");
}

void TWave::FileProblem(const TSource& Source, std::string_view Text) const {
  if (!Quiet) IOErrorMessage(Source.FileName, Text);
}

void TWave::ReadSamples(TSource& Source, int64_t Start) {
  // The image is the file from its first byte through the samples, which
  // all lie within the file (DataBytes counts only what is there).
  HeaderSize = static_cast<int32_t>(Start);
  Image.assign(static_cast<size_t>(Start + DataBytes), 0);
  // After a failed read the image stays allocated and is not decoded.
  if (!Source.ReadAt(0, Image.data(), static_cast<int64_t>(Image.size()))) return;
  if (Format.FormatTag == WaveALaw || Format.FormatTag == WaveMuLaw) DecodeG711();
}

// Each coded byte becomes one 16-bit sample, so SampleCount stays right while DataBytes doubles:
// 8000 bytes become 16000.
void TWave::DecodeG711() {
  static const auto tables = [] {
    std::array<std::array<int16_t, 256>, 2> t{};
    for (int i = 0; i < 256; ++i) {
      t[0][i] = ALawToLinear(static_cast<uint8_t>(i));
      t[1][i] = MuLawToLinear(static_cast<uint8_t>(i));
    }
    return t;
  }();
  // Chosen before FormatTag is overwritten with PCM below.
  const auto& table = tables[Format.FormatTag == WaveALaw ? 0 : 1];
  // Copied out first, because HeaderSize and Image, on which Samples() depends, are both replaced
  // below.
  std::vector<uint8_t> coded(Samples(), Samples() + DataBytes);
  DataBytes *= 2;
  Format.FormatTag = WavePCM;
  Format.BitsPerSample = 16;
  Format.BlockAlign = static_cast<uint16_t>(2 * Format.Channels);
  Format.AvgBytesPerSec = 2u * Format.Channels * Format.SamplesPerSec;
  HeaderSize = CanonicalHeaderSize;
  Image.assign(static_cast<size_t>(CanonicalHeaderSize + DataBytes), 0);
  WriteCanonicalHeader();
  uint8_t* out = Samples();
  for (uint8_t code : coded) {
    Put16(out, static_cast<uint16_t>(table[code]));
    out += 2;
  }
}

// Needs Format and DataBytes final and at least 44 bytes in Image. The RIFF size leaves out its
// own first 8 bytes, hence DataBytes + 44 - 8.
void TWave::WriteCanonicalHeader() {
  uint8_t* h = Image.data();
  std::memcpy(h, "RIFF", 4);
  Put32(h + 4, static_cast<uint32_t>(DataBytes + 36));
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, Format.FormatTag);
  Put16(h + 22, Format.Channels);
  Put32(h + 24, Format.SamplesPerSec);
  Put32(h + 28, Format.AvgBytesPerSec);
  Put16(h + 32, Format.BlockAlign);
  Put16(h + 34, Format.BitsPerSample);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, static_cast<uint32_t>(DataBytes));
}

void TWave::SetSampleCount(int32_t Count) {
  // An unchanged count keeps the samples and the header in place. A wave without an image passes
  // on even for 0, so that it gets its header.
  if (Count == SampleCount && !Image.empty()) return;
  SampleCount = std::max(Count, 0);
  DataBytes = CeilDiv8(int64_t{Format.BitsPerSample} * Format.Channels * SampleCount);
  HeaderSize = CanonicalHeaderSize;
  Image.assign(static_cast<size_t>(CanonicalHeaderSize + DataBytes), 0);
  WriteCanonicalHeader();
}

std::unique_ptr<TWave> TWave::ConvertChannels(int Channels, int LeftVolume, int RightVolume) const {
  auto out = std::make_unique<TWave>(static_cast<uint16_t>(Channels), Format.SamplesPerSec, Format.BitsPerSample);
  // Only the frames the samples really hold.
  const int32_t frames = Image.empty() ? 0 : std::min<int32_t>(SampleCount, ClampCount(FramesIn(DataBytes, Format)));
  // Allocates the image of the copy, so it has to run before dest is taken from it.
  out->SetSampleCount(frames);
  const int sourceChannels = Format.Channels;
  const bool convertible = Channels == 2 && sourceChannels >= 1 && Format.FormatTag == WavePCM &&
                           (Format.BitsPerSample == 8 || Format.BitsPerSample == 16);
  uint8_t* dest = out->Samples();
  if (!convertible) {
    // Silence of the same number of frames: 8-bit samples are unsigned and rest at 128, the others
    // at 0.
    std::fill(dest, dest + out->DataBytes, Format.BitsPerSample == 8 ? 128 : 0);
    return out;
  }
  const uint8_t* source = Samples();
  // A mono source feeds both sides; of more than two channels only the first two are used.
  const int rightChannel = sourceChannels >= 2 ? 1 : 0;
  for (int32_t i = 0; i < frames; ++i) {
    const int64_t frame = int64_t{i} * sourceChannels;
    if (Format.BitsPerSample == 8) {
      const int l = source[frame] - 128, r = source[frame + rightChannel] - 128;
      // The volume scales the distance from the rest value 128: sample 192 at volume 32768 gives
      // 64 / 2 + 128 = 160.
      dest[2 * i] = static_cast<uint8_t>(int64_t{LeftVolume} * l / 65536 + 128);
      dest[2 * i + 1] = static_cast<uint8_t>(int64_t{RightVolume} * r / 65536 + 128);
    } else {
      const int l = static_cast<int16_t>(Get16(source + 2 * frame));
      const int r = static_cast<int16_t>(Get16(source + 2 * (frame + rightChannel)));
      // Full volume times -32768 uses the whole range of 32 bits, so the product is taken in 64.
      // Volumes up to 65536 keep the result within 16 bits.
      Put16(dest + 4 * i, static_cast<uint16_t>(int64_t{LeftVolume} * l / 65536));
      Put16(dest + 4 * i + 2, static_cast<uint16_t>(int64_t{RightVolume} * r / 65536));
    }
  }
  return out;
}

bool TWave::Playable() const {
  // A-law and u-law pass only once DecodeG711 has set the tag and the bits, that is after a load
  // that read the samples.
  return Format.FormatTag == WavePCM && (Format.BitsPerSample == 8 || Format.BitsPerSample == 16) &&
         Format.Channels >= 1 && Format.SamplesPerSec > 0;
}

int32_t TWave::LengthMs() const {
  if (Format.SamplesPerSec == 0) return 0;
  // A format without a frame size (MPEG) and without a count: its bytes at
  // the rate the header gives.
  if (SampleCount == 0 && FramesIn(DataBytes, Format) == 0 && Format.AvgBytesPerSec > 0)
    return static_cast<int32_t>(std::min<int64_t>(
        (DataBytes * 1000 + Format.AvgBytesPerSec / 2) / Format.AvgBytesPerSec, std::numeric_limits<int32_t>::max()));
  // Adding half the divisor rounds to nearest: 22 frames at 8000 are 2.75 ms, and (22000 + 4000) /
  // 8000 gives 3.
  const int64_t n = int64_t{SampleCount} * 1000, d = Format.SamplesPerSec;
  // Counts are never negative; a count read from a file may be days long.
  return static_cast<int32_t>(std::min<int64_t>((n + d / 2) / d, std::numeric_limits<int32_t>::max()));
}

TWave ReadWaveHeader(const std::string& FileName) {
  TWave wave;
  // Both flags must be set before loading. They stay set in the returned wave, so loading into it
  // again would still read no samples.
  wave.HeaderOnly = true;
  wave.Quiet = true;
  // Checked first, so that a missing file yields the empty wave without an attempt to open it.
  if (FileExists(FileName)) wave.LoadFromFile(FileName);
  return wave;
}

int32_t GetWaveLength(const std::string& FileName) { return ReadWaveHeader(FileName).LengthMs(); }

TPanVolumes PanVolumes(int X, int Width) {
  if (Width <= 0) return {65536, 65536};
  auto clamp = [](int64_t V) { return static_cast<int>(std::clamp<int64_t>(V, 0, 65536)); };
  // The sides share the full volume linearly: X = 25 of 100 gives 49152 left and 16384 right. An X
  // outside the range is held at the nearer edge by the clamp.
  return {clamp((int64_t{Width} - X) * 65536 / Width), clamp(int64_t{X} * 65536 / Width)};
}

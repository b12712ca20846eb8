/*
 * Builds RIFF files in memory and checks what the wave class reads from them: format, sample
 * count, length, image and the messages about damage. The builders nest, from little-endian
 * numbers through chunks to a whole file, so a case can spoil just one field. Load passes the
 * bytes through LoadFromMemory while a presenter records the messages. The later tests cover quiet
 * header reads, the expansion of A-law and mu-law, and the volumes used for stereo and panning.
 */
#include "files/uWave.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"

namespace {

using Bytes = std::string;

// The lowest byte goes first, as RIFF stores numbers, whatever the machine's own order: 44100, hex
// AC44, becomes 44 AC 00 00.
Bytes U32(uint32_t V) { return {char(V), char(V >> 8), char(V >> 16), char(V >> 24)}; }
Bytes U16(uint16_t V) { return {char(V), char(V >> 8)}; }
// The size field holds the length of the body without its padding. An odd body is followed by one
// zero byte, so that the next chunk starts at an even offset: the body "c" is stored with size 1
// but takes 10 bytes in all.
Bytes Chunk(const char* Id, const Bytes& Body) {
  return Bytes(Id, 4) + U32(uint32_t(Body.size())) + Body + (Body.size() % 2 ? Bytes(1, '\0') : Bytes());
}
Bytes Fmt(uint16_t Tag, uint16_t Channels, uint32_t Rate, uint16_t Bits) {
  // Bytes for one sample of all channels: 2 channels of 16 bits give 4, which at 44100 Hz makes
  // 176400 bytes a second.
  const uint16_t align = uint16_t(Channels * Bits / 8);
  return Chunk("fmt ", U16(Tag) + U16(Channels) + U32(Rate) + U32(Rate * align) + U16(align) + U16(Bits));
}
// A RIFF file of those chunks, its size field right unless Adjust says otherwise.
Bytes Riff(const Bytes& Chunks, int Adjust = 0) {
  // The RIFF size counts what follows it, so the four letters "WAVE" are added to the chunks.
  return "RIFF" + U32(uint32_t(Chunks.size() + 4 + Adjust)) + "WAVE" + Chunks;
}

// Loads the bytes as a file would be, recording the messages.
struct Loaded {
  TWave Wave;
  std::vector<std::string> Messages;
};
Loaded Load(const Bytes& File, bool HeaderOnly = false) {
  // Created before the load, so that it is in place when the messages come.
  ScriptedPresenter presenter;
  Loaded l;
  l.Wave.HeaderOnly = HeaderOnly;
  l.Wave.LoadFromMemory(reinterpret_cast<const uint8_t*>(File.data()), File.size(), "x.wav");
  l.Messages = presenter.Shown;
  return l;
}

TEST(Wave, FilesAndTheirMessages) {
  const Bytes pcm16 = Fmt(1, 2, 44100, 16);
  struct Case {
    const char* name;
    Bytes file;
    std::vector<std::string> messages;
    int32_t samples;
    int32_t lengthMs;
    int64_t dataBytes;
  };
  // Without a fact chunk the count is the data size over the block size: 176400 / 4 = 44100. A
  // fact count that fits is taken as it stands, so 10 is kept although 400 bytes could hold 100.
  // The cut file keeps 12 bytes of RIFF header, 24 of format, 8 of data header and 100 of samples,
  // which makes 25.
  const Case cases[] = {
      {"16-bit stereo, no fact", Riff(pcm16 + Chunk("data", Bytes(176400, 'a'))), {}, 44100, 1000, 176400},
      {"8-bit mono", Riff(Fmt(1, 1, 8000, 8) + Chunk("data", Bytes(4000, '\x80'))), {}, 4000, 500, 4000},
      {"fact counts", Riff(pcm16 + Chunk("fact", U32(10)) + Chunk("data", Bytes(400, 0))), {}, 10, 0, 400},
      {"list before data",
       Riff(pcm16 + Chunk("LIST", "INFO" + Chunk("ISFT", "tk") + Chunk("ICMT", "c")) + Chunk("data", Bytes(40, 0))),
       {},
       10,
       0,
       40},
      {"list with an unknown id",
       Riff(pcm16 + Chunk("LIST", "INFO" + Chunk("IART", "me")) + Chunk("data", Bytes(4, 0))),
       {"Unknown chunk id 'IART' in file 'x.wav'!"},
       1,
       0,
       4},
      {"unknown chunk",
       Riff(pcm16 + Chunk("junk", "12") + Chunk("data", Bytes(4, 0))),
       {"Unknown chunk id 'junk' in file 'x.wav'!"},
       1,
       0,
       4},
      // A format the program cannot play is read like any other; playing
      // it is what reports it (once per file).
      {"unknown format tag", Riff(Fmt(85, 2, 44100, 16) + Chunk("data", Bytes(4, 0))), {}, 1, 0, 4},
      {"under 12 bytes", "RIFF", {"File truncated.\n'x.wav'"}, 0, 0, 0},
      {"RIFF size 4 too small",
       Riff(pcm16 + Chunk("data", Bytes(8, 0)), -4),
       {"Wave bytes following repaired.\n'x.wav'"},
       2,
       0,
       8},
      {"not RIFF, still scanned",
       "RIFX" + Riff(pcm16 + Chunk("data", Bytes(8, 0))).substr(4),
       {"File is not wave.\n'x.wav'"},
       2,
       0,
       8},
      {"cut inside the data",
       Riff(pcm16 + Chunk("data", Bytes(400, 0))).substr(0, 12 + 24 + 8 + 100),
       {"Wave bytes following repaired.\n'x.wav'", "File truncated.\n'x.wav'"},
       25,
       1,
       100},
      // Counts from the file are not trusted: a fact count beyond the data
      // is cut to it, a channel count of 0 counts nothing.
      {"fact beyond the data",
       Riff(pcm16 + Chunk("fact", U32(0x7FFFFFFF)) + Chunk("data", Bytes(8, 0))),
       {"File truncated.\n'x.wav'"},
       2,
       0,
       8},
      {"no channels", Riff(Fmt(1, 0, 44100, 16) + Chunk("data", Bytes(8, 0))), {}, 0, 0, 8},
  };
  for (const Case& c : cases) {
    Loaded l = Load(c.file);
    EXPECT_EQ(l.Messages, c.messages) << c.name;
    EXPECT_EQ(l.Wave.SampleCount, c.samples) << c.name;
    // Lengths are rounded to the nearest millisecond: at 44100 Hz, 25 samples last 0.57 ms and
    // give 1, while 10 last 0.23 ms and give 0.
    EXPECT_EQ(l.Wave.LengthMs(), c.lengthMs) << c.name;
    EXPECT_EQ(l.Wave.DataBytes, c.dataBytes) << c.name;
    // The image ends with the samples the file holds.
    EXPECT_EQ(int64_t(l.Wave.Image.size()), l.Wave.Image.empty() ? 0 : l.Wave.HeaderSize + l.Wave.DataBytes) << c.name;
  }
}

// The extensible header: cbSize 22, valid bits, channel mask, then the
// sub-format identifier, whose first two bytes are the format tag.
Bytes Extensible(uint16_t SubFormat, uint16_t Channels, uint32_t Rate, uint16_t Bits) {
  const uint16_t align = uint16_t(Channels * Bits / 8);
  // The length is passed explicitly because the first byte is zero, where a plain C string would
  // end.
  const Bytes tail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  // The 22 announced by cbSize are 2 bytes of valid bits, 4 of channel mask and 16 of identifier.
  // With the 16 bytes of the plain header and cbSize itself the body comes to 40.
  return Chunk("fmt ", U16(0xFFFE) + U16(Channels) + U32(Rate) + U32(Rate * align) + U16(align) + U16(Bits) + U16(22) +
                           U16(Bits) + U32(3) + U16(SubFormat) + tail);
}

TEST(Wave, FormatsThatPlayAndThoseThatDoNot) {
  // An MPEG header: no bits per sample, 16 000 bytes a second.
  const Bytes mp3Fmt = Chunk("fmt ", U16(85) + U16(1) + U32(44100) + U32(16000) + U16(1) + U16(0) + U16(0));
  // At 4 bits a sample, 256 bytes of data hold at most 256 * 8 / 4 = 512 samples, the limit the
  // oversized fact counts below are cut to.
  const Bytes imaFmt = Chunk("fmt ", U16(17) + U16(1) + U32(8000) + U32(4055) + U16(256) + U16(4) + U16(0));
  struct Case {
    const char* name;
    Bytes file;
    uint16_t tag;
    bool playable;
    int32_t samples;
    int32_t lengthMs;
  };
  // An extensible header is reported under its sub-format's tag; only an identifier that is not of
  // the standard form leaves 0xFFFE. Tag 1 alone does not make a file playable, as the 24-bit case
  // shows. MPEG has no bits per sample to count with, so without a fact chunk the samples stay 0
  // and the length comes from the byte rate: 8000 / 16000 gives 500 ms.
  const Case cases[] = {
      {"PCM 16-bit", Riff(Fmt(1, 2, 8000, 16) + Chunk("data", Bytes(3200, 0))), 1, true, 800, 100},
      {"PCM 8-bit", Riff(Fmt(1, 1, 8000, 8) + Chunk("data", Bytes(800, '\x80'))), 1, true, 800, 100},
      {"extensible PCM 16-bit", Riff(Extensible(1, 2, 8000, 16) + Chunk("data", Bytes(3200, 0))), 1, true, 800, 100},
      {"extensible PCM 24-bit", Riff(Extensible(1, 2, 8000, 24) + Chunk("data", Bytes(4800, 0))), 1, false, 800, 100},
      {"extensible float", Riff(Extensible(3, 1, 8000, 32) + Chunk("data", Bytes(3200, 0))), 3, false, 800, 100},
      {"extensible, sub-format of its own",
       Riff(Chunk("fmt ", Extensible(1, 1, 8000, 16).substr(8, 24) + Bytes(16, 'x')) + Chunk("data", Bytes(4, 0))),
       0xFFFE, false, 2, 0},
      {"IEEE float", Riff(Fmt(3, 1, 8000, 32) + Chunk("fact", U32(800)) + Chunk("data", Bytes(3200, 0))), 3, false, 800,
       100},
      {"MPEG with fact", Riff(mp3Fmt + Chunk("fact", U32(1152)) + Chunk("data", Bytes(417, 0))), 85, false, 1152, 26},
      {"MPEG without fact", Riff(mp3Fmt + Chunk("data", Bytes(8000, 0))), 85, false, 0, 500},
      {"MPEG, fact beyond 2^31 at 1 Hz",
       Riff(Chunk("fmt ", U16(85) + U16(1) + U32(1) + U32(1) + U16(1) + U16(0) + U16(0)) +
            Chunk("fact", U32(0xFFFFFFF0)) + Chunk("data", Bytes(4, 0))),
       85, false, INT32_MAX, INT32_MAX},
      // A count beyond 2^31 is no negative length, and compressed samples
      // are no more than their bits hold, the fact before or after the data.
      {"ADPCM, fact beyond 2^31 after the data",
       Riff(imaFmt + Chunk("data", Bytes(256, 0)) + Chunk("fact", U32(0xFFFFFFF0))), 17, false, 512, 64},
      {"ADPCM, fact beyond 2^31 before the data",
       Riff(imaFmt + Chunk("fact", U32(0x80000000)) + Chunk("data", Bytes(256, 0))), 17, false, 512, 64},
      {"ADPCM, a true fact", Riff(imaFmt + Chunk("fact", U32(505)) + Chunk("data", Bytes(256, 0))), 17, false, 505, 63},
  };
  for (const Case& c : cases) {
    Loaded l = Load(c.file);
    EXPECT_EQ(l.Messages, std::vector<std::string>{}) << c.name;
    EXPECT_EQ(l.Wave.Format.FormatTag, c.tag) << c.name;
    EXPECT_EQ(l.Wave.Playable(), c.playable) << c.name;
    EXPECT_EQ(l.Wave.SampleCount, c.samples) << c.name;
    EXPECT_EQ(l.Wave.LengthMs(), c.lengthMs) << c.name;
    // What plays is always a stereo PCM image the system can take.
    auto stereo = l.Wave.ConvertChannels(2, 65536, 65536);
    // The other formats go through the conversion as well, but nothing is demanded of their
    // result.
    if (c.playable) {
      EXPECT_TRUE(stereo->Playable()) << c.name;
      EXPECT_EQ(stereo->SampleCount, c.samples) << c.name;
    }
  }
}

TEST(Wave, AQuietLoadReportsNothing) {
  // Three faults in one file: a wrong signature, an unknown chunk, and an end cut off at 64 bytes.
  // The headers take 54 of those, which leaves 10 of the 400 bytes of samples the data chunk
  // announces.
  const Bytes damaged =
      "RIFX" + Riff(Fmt(1, 1, 8000, 16) + Chunk("junk", "1") + Chunk("data", Bytes(400, 0))).substr(4, 60);
  ScratchDir dir;
  const std::string file = dir.Write("damaged.wav", damaged);
  ScriptedPresenter presenter;
  const TWave header = ReadWaveHeader(file);
  // Has to come before the full load, whose messages go to the same presenter.
  EXPECT_EQ(presenter.Shown, std::vector<std::string>{});
  EXPECT_EQ(header.Format.SamplesPerSec, 8000u);
  EXPECT_TRUE(ReadWaveHeader(dir.File("missing.wav")).Image.empty());
  // The load that plays it reports what is damaged.
  TWave wave;
  wave.LoadFromFile(file);
  // The presenter has been recording since the quiet reads, so three is the total for those and
  // this load together.
  EXPECT_EQ(presenter.Shown.size(), 3u) << ::testing::PrintToString(presenter.Shown);
}

TEST(Wave, HeaderOnlyReadsNoSamplesAndTheImageStartsWithTheFile) {
  const Bytes file = Riff(Fmt(1, 1, 8000, 16) + Chunk("data", U16(1000) + U16(uint16_t(-1000))));
  Loaded header = Load(file, true);
  EXPECT_TRUE(header.Wave.Image.empty());
  // The count comes from the data chunk's size, 4 bytes at 2 a sample, and so is known without an
  // image.
  EXPECT_EQ(header.Wave.SampleCount, 2);
  Loaded full = Load(file);
  ASSERT_EQ(full.Wave.Image.size(), file.size());
  EXPECT_EQ(std::memcmp(full.Wave.Image.data(), file.data(), file.size()), 0);
  // 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header.
  EXPECT_EQ(full.Wave.HeaderSize, 44);
}

TEST(Wave, ALawAndMuLawBecome16BitPCM) {
  // Silence and the extremes of both laws.
  EXPECT_EQ(ALawToLinear(0xD5), 8);
  // Codes that differ only in the top bit are each other's negative, as D5 and 55 or AA and 2A.
  // A-law has no exact zero, so its quietest codes give 8 and -8.
  EXPECT_EQ(ALawToLinear(0x55), -8);
  EXPECT_EQ(ALawToLinear(0xAA), 32256);
  EXPECT_EQ(ALawToLinear(0x2A), -32256);
  EXPECT_EQ(MuLawToLinear(0xFF), 0);
  EXPECT_EQ(MuLawToLinear(0x80), 32124);
  EXPECT_EQ(MuLawToLinear(0x00), -32124);

  // The expansion happens during the load. Each one-byte code becomes two bytes, so data size,
  // block size and byte rate all double, while the sample count and the length of 1000 ms stay the
  // same.
  Loaded l = Load(Riff(Fmt(6, 1, 8000, 8) + Chunk("data", Bytes(8000, '\xD5'))));
  const TWave& w = l.Wave;
  EXPECT_EQ(w.Format.FormatTag, 1);
  EXPECT_EQ(w.Format.BitsPerSample, 16);
  EXPECT_EQ(w.Format.BlockAlign, 2);
  EXPECT_EQ(w.Format.AvgBytesPerSec, 16000u);
  EXPECT_EQ(w.DataBytes, 16000);
  EXPECT_EQ(w.SampleCount, 8000);
  EXPECT_EQ(w.LengthMs(), 1000);
  ASSERT_EQ(w.Image.size(), 44u + 16000u);
  EXPECT_EQ(std::memcmp(w.Image.data(), "RIFF", 4), 0);
  // Joins the first sample from its low and high byte; 8 is what the code D5 expands to.
  EXPECT_EQ(w.Samples()[0] | w.Samples()[1] << 8, 8);
}

TEST(Wave, ConvertChannelsAppliesTheVolumes) {
  TWave mono16(1, 8000, 16);
  // Set first, so that the image has room for the six bytes copied in.
  mono16.SetSampleCount(3);
  const int16_t in16[] = {1000, -1000, 32767};
  std::memcpy(mono16.Samples(), in16, sizeof in16);
  TWave stereo8(2, 8000, 8);
  stereo8.SetSampleCount(2);
  const uint8_t in8[] = {255, 0, 128, 129};
  std::memcpy(stereo8.Samples(), in8, sizeof in8);

  struct Case {
    int left, right;
    std::vector<int16_t> out16;
    std::vector<uint8_t> out8;
  };
  // Volumes are in 65536ths, and fractions are dropped: 32767 at half volume is 16383.5 and gives
  // 16383. 8-bit samples are scaled around their silence at 128, so 255 at half is 128 + 63 = 191,
  // and 0 at a quarter is 128 - 32 = 96. A muted 8-bit channel is therefore 128, not 0.
  const Case cases[] = {
      {65536, 65536, {1000, 1000, -1000, -1000, 32767, 32767}, {255, 0, 128, 129}},
      {65536, 0, {1000, 0, -1000, 0, 32767, 0}, {255, 128, 128, 128}},
      {32768, 16384, {500, 250, -500, -250, 16383, 8191}, {191, 96, 128, 128}},  // toward zero
  };
  for (const Case& c : cases) {
    auto s16 = mono16.ConvertChannels(2, c.left, c.right);
    ASSERT_EQ(s16->Format.Channels, 2);
    // Three samples in two channels of two bytes each.
    ASSERT_EQ(s16->DataBytes, 12);
    std::vector<int16_t> got16(6);
    std::memcpy(got16.data(), s16->Samples(), 12);
    EXPECT_EQ(got16, c.out16) << c.left << "/" << c.right;
    auto s8 = stereo8.ConvertChannels(2, c.left, c.right);
    std::vector<uint8_t> got8(s8->Samples(), s8->Samples() + 4);
    EXPECT_EQ(got8, c.out8) << c.left << "/" << c.right;
  }
}

TEST(Wave, PanVolumesFollowThePosition) {
  struct Case {
    int x, width, left, right;
  };
  // Each side gets its share of 65536 with the fraction dropped: at 511 of 1023 the left is 65536
  // * 512 / 1023 = 32800 and the right 65536 * 511 / 1023 = 32735, so the two need not add up to
  // 65536. Positions outside the width count as its ends, and a width of 0 gives both sides full
  // volume.
  const Case cases[] = {{0, 1023, 65536, 0}, {1023, 1023, 0, 65536}, {511, 1023, 32800, 32735},
                        {-5, 100, 65536, 0}, {200, 100, 0, 65536},   {5, 0, 65536, 65536}};
  for (const Case& c : cases) {
    TPanVolumes v = PanVolumes(c.x, c.width);
    EXPECT_EQ(v.Left, c.left) << c.x << " of " << c.width;
    EXPECT_EQ(v.Right, c.right) << c.x << " of " << c.width;
  }
}

TEST(Wave, LengthOfAFile) {
  ScratchDir dir;
  // 44100 bytes at 176400 a second last a quarter of a second.
  const Bytes file = Riff(Fmt(1, 2, 44100, 16) + Chunk("data", Bytes(176400 / 4, 0)));
  EXPECT_EQ(GetWaveLength(dir.Write("quarter.wav", file)), 250);
  // A file that does not exist has length 0.
  EXPECT_EQ(GetWaveLength(dir.File("missing.wav")), 0);
}

}  // namespace

#include "config/uSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/uDIniFile.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"

namespace {

// Records what would be played.
class RecordingOutput : public TSoundOutput {
 public:
  bool PlayImage(const std::vector<uint8_t>& Image) override {
    Images.push_back(Image);
    return true;
  }
  bool PlayFile(const std::string& FileName) override {
    Files.push_back(FileName);
    return true;
  }
  bool Stop() override {
    ++Stops;
    return true;
  }
  std::string SchemeFile(const std::string& EventName) override { return "C:\\Media\\" + EventName + ".wav"; }
  uint32_t LastError() override { return 0; }

  std::vector<std::vector<uint8_t>> Images;
  std::vector<std::string> Files;
  int Stops = 0;
};

class SoundEvents : public ::testing::Test {
 protected:
  SoundEvents() {
    SetSoundOutput(&Output);
    // Names relative to the scratch folder, as the program's are to its own.
    SetSoundFileNames(
        [this](std::string_view Name) {
          std::string name(Name);
          if (name.find(':') != std::string::npos) return name;
          std::replace(name.begin(), name.end(), '\\', '/');
          return Dir.Path() + name;
        },
        nullptr);
    MainIni = &Ini;
    SoundsEnabled = true;
    SoundSettingsChanged = false;
  }
  ~SoundEvents() override {
    FreeSounds();
    MainIni = nullptr;
    SetSoundFileNames(nullptr, nullptr);
    SetSoundOutput(nullptr);
  }
  // A 16-bit mono wave of those samples, as Sounds\Name.wav.
  void WriteWave(const std::string& Name, const std::vector<int16_t>& Samples) {
    TWave w(1, 8000, 16);
    w.SetSampleCount(static_cast<int32_t>(Samples.size()));
    std::memcpy(w.Samples(), Samples.data(), Samples.size() * 2);
    std::filesystem::create_directories(Dir.Path() + "Sounds");
    Dir.Write("Sounds/" + Name + ".wav", std::string(w.Image.begin(), w.Image.end()));
  }

  ScratchDir Dir;
  TDIniFile Ini{Dir.File("Typekeeper.ini")};
  RecordingOutput Output;
  ScriptedPresenter Presenter;
};

TEST_F(SoundEvents, AnEventPlaysItsWaveAsAStereoImagePannedToThePlace) {
  WriteWave("BDown", {1000, -2000});  // there before the settings are read, as the program's are
  AddSounds({"BDown", "BUp"}, false);
  PlaySoundEvent(0, 0, 1023);  // at the left edge
  ASSERT_EQ(Output.Images.size(), 1u);
  const std::vector<uint8_t>& image = Output.Images[0];
  ASSERT_EQ(image.size(), 44u + 8u);
  EXPECT_EQ(std::memcmp(image.data(), "RIFF", 4), 0);
  int16_t frames[4];
  std::memcpy(frames, image.data() + 44, 8);
  EXPECT_EQ(std::vector<int16_t>(frames, frames + 4), (std::vector<int16_t>{1000, 0, -2000, 0}));
  EXPECT_EQ(Output.Stops, 1);  // what played before stops first
  EXPECT_TRUE(Presenter.Shown.empty());
}

TEST_F(SoundEvents, SwitchesAndTheSystemDefault) {
  AddSounds({"BDown", "Warning"}, true);
  EXPECT_EQ(Sounds[0].FileName, "Sounds\\BDown.wav");
  EXPECT_EQ(Sounds[1].FileName, "");  // "Warning" has no file of its own
  PlaySoundEvent(0, 5, 10);
  EXPECT_TRUE(Output.Images.empty() && Output.Files.empty());  // registered off

  Sounds[1].Enabled = true;
  SoundsEnabled = false;
  PlaySoundEvent(1, 5, 10);
  EXPECT_TRUE(Output.Files.empty());  // the master switch

  SoundsEnabled = true;
  PlaySoundEvent(1, 5, 10);  // no file: the scheme's default sound
  EXPECT_EQ(Output.Files, (std::vector<std::string>{"C:\\Media\\.Default.wav"}));
}

TEST_F(SoundEvents, SettingsAreReadAndWrittenInTheSoundsSection) {
  Ini.WriteString("Sounds", "BUp", "click.wav");
  Ini.WriteBool("Sounds", "BUp Enabled", true);
  AddSounds({"BDown", "BUp"}, true);
  RegisterSoundsOptions();
  EXPECT_EQ(Sounds[1].FileName, "click.wav");
  EXPECT_TRUE(Sounds[1].Enabled);
  EXPECT_EQ(DialogSounds[1].FileName, "click.wav");

  // Set Beep in the window, then OK: the key is written empty.
  DialogSounds[0].FileName.clear();
  DialogSounds[0].Enabled = true;
  ApplyDialogSounds();
  SoundSettingsChanged = true;
  RWSounds(true);
  EXPECT_TRUE(Ini.KeyExists("Sounds", "BDown"));
  EXPECT_EQ(Ini.ReadString("Sounds", "BDown", "x"), "");
  EXPECT_TRUE(Ini.ReadBool("Sounds", "BDown Enabled", false));
  EXPECT_TRUE(Ini.ReadBool("Sounds", "Enabled", false));
}

TEST_F(SoundEvents, TheWindowsCopiesKnowTheirFilesAndLengths) {
  AddSounds({"BDown"}, false);
  WriteWave("BDown", std::vector<int16_t>(4000, 0));
  ReloadDialogSounds();
  EXPECT_TRUE(DialogSounds[0].FileExists);
  EXPECT_EQ(DialogSounds[0].Length, 500);
  DialogSounds[0].FileName = "Sounds\\Missing.wav";
  RefreshDialogSound(DialogSounds[0]);
  EXPECT_FALSE(DialogSounds[0].FileExists);
  EXPECT_EQ(DialogSounds[0].Length, 0);
}

// "Enabled=0" stored: not even the first sound of the run plays.
TEST_F(SoundEvents, TheStoredMasterSwitchHoldsFromTheFirstSound) {
  Ini.WriteBool("Sounds", "Enabled", false);
  Ini.WriteBool("Sounds", "BDown Enabled", true);
  WriteWave("BDown", {1000});
  AddSounds({"BDown"}, false);
  PlaySoundEvent(0, 0, 10);
  EXPECT_TRUE(Output.Images.empty() && Output.Files.empty());
  EXPECT_FALSE(SoundsEnabled);
}

// The header of a wave file: tag, channels, rate, bits; an extensible header
// carries its real tag in its sub-format.
std::string WaveFile(uint16_t Tag, uint16_t Bits, bool Extensible, const std::string& Samples) {
  auto u16 = [](uint32_t V) { return std::string{char(V), char(V >> 8)}; };
  auto u32 = [&](uint32_t V) { return u16(V) + u16(V >> 16); };
  const uint16_t align = uint16_t(Bits / 8);
  std::string format = u16(Extensible ? 0xFFFE : Tag) + u16(1) + u32(8000) + u32(8000 * align) + u16(align) + u16(Bits);
  if (Extensible)
    format += u16(22) + u16(Bits) + u32(4) + u16(Tag) +
              std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  const std::string chunks =
      "fmt " + u32(uint32_t(format.size())) + format + "data" + u32(uint32_t(Samples.size())) + Samples;
  return "RIFF" + u32(uint32_t(chunks.size() + 4)) + "WAVE" + chunks;
}

TEST_F(SoundEvents, AFileThatCannotPlayIsReportedOnceAndSoundsAsTheSystemDefault) {
  const std::string pcm(8, '\x10');
  const struct {
    const char* File;
    std::string Bytes;
    bool Plays;  // else the system's default sound, after one message
  } cases[] = {
      {"pcm.wav", WaveFile(1, 16, false, pcm), true},
      {"extensible_pcm.wav", WaveFile(1, 16, true, pcm), true},
      {"extensible_float.wav", WaveFile(3, 32, true, pcm), false},
      {"float.wav", WaveFile(3, 32, false, pcm), false},
      {"mp3.wav", WaveFile(85, 0, false, pcm), false},
      {"pcm24.wav", WaveFile(1, 24, false, std::string(12, '\x10')), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    FreeSounds();
    Output.Images.clear();
    Output.Files.clear();
    Presenter.Shown.clear();
    Dir.Write(c.File, c.Bytes);
    Ini.WriteString("Sounds", "BDown", c.File);
    Ini.WriteString("Sounds", "BUp", c.File);
    Ini.WriteBool("Sounds", "BDown Enabled", true);
    AddSounds({"BDown", "BUp"}, false);
    // Read with the settings, when a message may show: none comes later,
    // while a button draws itself.
    const std::vector<std::string> shown = Presenter.Shown;
    for (int press = 0; press < 3; ++press) PlaySoundEvent(0, 5, 10);
    // Another event with the same file, chosen in the window and applied.
    DialogSounds[1].Enabled = true;
    ApplyDialogSounds();
    PlaySoundEvent(1, 5, 10);
    EXPECT_EQ(Presenter.Shown, shown);
    if (c.Plays) {
      EXPECT_EQ(shown, std::vector<std::string>{});
      ASSERT_EQ(Output.Images.size(), 4u);
      EXPECT_EQ(Output.Images[0].size(), 44u + 16u);  // 4 frames, stereo
      EXPECT_TRUE(Output.Files.empty());
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_NE(shown[0].find(Dir.Path() + c.File), std::string::npos) << shown[0];
      EXPECT_TRUE(Output.Images.empty());
      EXPECT_EQ(Output.Files, std::vector<std::string>(4, "C:\\Media\\.Default.wav"));
    }
  }
}

// Buttons pressed while the report of a file is on screen play the events
// again inside the load: each finds a whole wave (the one being read is not
// the event's yet) and the file is not reported twice.
TEST_F(SoundEvents, EventsPlayedWhileAFileIsReportedFindWholeWaves) {
  Dir.Write("float.wav", WaveFile(3, 32, false, std::string(16, '\x10')));
  Dir.Write("pcm.wav", WaveFile(1, 16, false, std::string(8, '\x10')));
  Ini.WriteString("Sounds", "BDown", "pcm.wav");
  Ini.WriteString("Sounds", "BUp", "pcm.wav");
  AddSounds({"BDown", "BUp"}, false);
  auto pressButtons = [] {
    for (int index : {0, 1, 0}) PlaySoundEvent(index, 5, 10);
  };
  ScriptedPresenter reportShown({{"OK", 0, pressButtons}});
  // Both events get the file in the window; the first Apply reports it.
  for (TDSound& copy : DialogSounds) copy.FileName = "float.wav";
  ApplyDialogSounds();
  ASSERT_EQ(reportShown.Shown.size(), 1u);
  Output.Images.clear();
  Output.Files.clear();
  pressButtons();
  EXPECT_EQ(reportShown.Shown.size(), 1u);
  EXPECT_TRUE(Output.Images.empty());
  EXPECT_EQ(Output.Files.size(), 3u);
  for (const TSound& sound : Sounds) EXPECT_EQ(sound.Wave->Format.FormatTag, 3) << sound.Name;
}

TEST(WindowsSounds, IndexesOfTheSchemeNames) {
  EXPECT_EQ(WindowsSoundIndex("SystemAsterisk"), 0);
  EXPECT_EQ(WindowsSoundIndex(".Default"), DefaultWindowsSound);
  EXPECT_EQ(WindowsSoundIndex("SystemStart"), 15);
  EXPECT_EQ(WindowsSoundIndex("Nothing"), -1);
}

}  // namespace

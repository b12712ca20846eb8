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
    SetSoundFileNames([this](std::string_view Name) {
      std::string name(Name);
      if (name.find(':') != std::string::npos) return name;
      std::replace(name.begin(), name.end(), '\\', '/');
      return Dir.Path() + name;
    }, nullptr);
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
  AddSounds({"BDown", "BUp"}, false);
  WriteWave("BDown", {1000, -2000});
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

TEST(WindowsSounds, IndexesOfTheSchemeNames) {
  EXPECT_EQ(WindowsSoundIndex("SystemAsterisk"), 0);
  EXPECT_EQ(WindowsSoundIndex(".Default"), DefaultWindowsSound);
  EXPECT_EQ(WindowsSoundIndex("SystemStart"), 15);
  EXPECT_EQ(WindowsSoundIndex("Nothing"), -1);
}

}  // namespace

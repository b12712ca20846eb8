// The Sounds window on real copies of the events: what the grid shows,
// switching and choosing files, and what Apply and Cancel leave in the
// configuration.
#include "windows/fSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/uDIniFile.h"
#include "config/uDictionary.h"
#include "config/uSound.h"
#include "kit/uDButton.h"
#include "kit/uDView.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"
#include "support/TestApplication_win.h"

namespace {

class SilentOutput : public TSoundOutput {
 public:
  bool PlayImage(const std::vector<uint8_t>&) override { return true; }
  bool PlayFile(const std::string& FileName) override {
    Played.push_back(FileName);
    return true;
  }
  bool Stop() override { return true; }
  std::string SchemeFile(const std::string& EventName) override { return EventName + ".wav"; }
  uint32_t LastError() override { return 0; }
  std::vector<std::string> Played;
};

class SoundsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    SetSoundOutput(&Output);
    SetSoundFileNames([this](std::string_view Name) { return Dir.Path() + std::string(Name); },
                      [this](std::string_view Name) { return std::string(Name.substr(Dir.Path().size())); });
    MainIni = Ini.get();
    std::filesystem::create_directories(Dir.Path() + "Sounds");
    WriteWave("Sounds\\BDown.wav", 4000);  // 500 ms at 8 kHz
    WriteWave("Long.wav", 6000);           // 750 ms
    AddSounds({"BDown", "BUp"}, true);
  }
  void TearDown() override {
    Window.reset();
    FreeSounds();
    MainIni = nullptr;
    SetSoundFileNames(nullptr, nullptr);
    SetSoundOutput(nullptr);
  }
  void WriteWave(const std::string& Name, int32_t Samples) {
    TWave w(1, 8000, 8);
    w.SetSampleCount(Samples);
    std::string bytes(w.Image.begin(), w.Image.end());
    Dir.Write(Name, bytes);
  }
  // As ExecuteSounds opens it, without its modal loop.
  void Open() {
    RegisterSoundsOptions();
    Window = std::make_unique<TfSounds>(nullptr);
    Window->DViewSounds->SetRowCount(static_cast<int>(Sounds.size()));
    Window->DViewSounds->DataChanged();
    Window->Show();
  }
  std::string Cell(int Column, int Row) {
    std::string text;
    Window->DViewSounds->OnGetData(Window->DViewSounds, text, Column, Row, {});
    return text;
  }
  void SelectRow(int Row) {
    Window->DViewSounds->SelectNone();
    Window->DViewSounds->ClickCell(0, Row, 0);
  }
  // The configuration file as the next save writes it.
  std::string Saved() {
    Ini->RWOptions(true);
    return ScratchDir::Read(Dir.File("Typekeeper.ini"));
  }

  ScratchDir Dir;
  std::unique_ptr<TDIniFile> Ini = std::make_unique<TDIniFile>(Dir.File("Typekeeper.ini"));
  SilentOutput Output;
  ScriptedPresenter Presenter;
  std::unique_ptr<TfSounds> Window;
};

TEST_F(SoundsWindow, ListsTheEventsWithTheirSwitchFileAndLength) {
  Open();
  EXPECT_EQ(Cell(0, 0), "BDown");
  EXPECT_EQ(Cell(1, 0), "No");
  EXPECT_EQ(Cell(2, 0), "Sounds\\BDown.wav");
  EXPECT_EQ(DialogSounds[0].Length, 500);
  EXPECT_TRUE(DialogSounds[0].FileExists);
  EXPECT_EQ(Cell(0, 1), "BUp");
  EXPECT_FALSE(DialogSounds[1].FileExists);  // no BUp.wav in this folder
  EXPECT_EQ(DialogSounds[1].Length, 0);
}

// Every header shows whole, and every column is in view without scrolling,
// also with German's longer captions.
TEST_F(SoundsWindow, EveryHeaderFitsItsColumnAndEveryColumnIsInView) {
  for (const char* language : {"English", "German"}) {
    SCOPED_TRACE(language);
    TDictionary german(std::string(TK_DIST_DIR) + "/Languages", nullptr, "German");
    if (std::string(language) == "German") Dictionary = &german;
    Open();
    TDView& grid = *Window->DViewSounds;
    int used = 0;
    for (const TColumn& column : grid.Columns) {
      EXPECT_GE(column.Width, grid.HeaderWidthFor(column.Caption)) << column.Caption;
      used += column.Width;
    }
    EXPECT_LE(used, grid.ClientRect().Width());
    Window.reset();
    Dictionary = nullptr;
  }
}

TEST_F(SoundsWindow, ApplyKeepsTheChangesAndCancelDropsThem) {
  Open();
  SelectRow(0);
  Window->RunCommand(1);  // Enable
  EXPECT_EQ(Cell(1, 0), "Yes");
  Window->OnChooseFile = [this](std::string& FileName) {
    FileName = "Long.wav";
    return true;
  };
  Window->RunCommand(3);  // Select...
  EXPECT_EQ(DialogSounds[0].Length, 750);
  Window->ButtonApply->Click();
  EXPECT_TRUE(Sounds[0].Enabled);
  EXPECT_EQ(Sounds[0].FileName, "Long.wav");
  std::string saved = Saved();
  EXPECT_NE(saved.find("BDown=Long.wav"), std::string::npos) << saved;
  EXPECT_NE(saved.find("BDown Enabled=1"), std::string::npos) << saved;

  // Set Beep and Disable, then Cancel: the events and the file stay.
  Window->RunCommand(5);
  Window->RunCommand(2);
  EXPECT_EQ(DialogSounds[0].FileName, "");
  Window->ButtonCancel->Click();
  Window.reset();
  EXPECT_EQ(Sounds[0].FileName, "Long.wav");
  EXPECT_TRUE(Sounds[0].Enabled);
  saved = Saved();
  EXPECT_NE(saved.find("BDown=Long.wav"), std::string::npos) << saved;
}

// A file the program cannot play (32-bit float here) chosen for both
// events: one message naming it, its name struck out; after OK the events
// sound as the system's default sound, and nothing more is reported.
TEST_F(SoundsWindow, AFileThatCannotPlayIsReportedOnceAndTheEventsSoundAsTheDefault) {
  TWave floatWave(1, 8000, 32);
  floatWave.Format.FormatTag = 3;
  floatWave.SetSampleCount(800);
  Dir.Write("Float.wav", std::string(floatWave.Image.begin(), floatWave.Image.end()));
  Open();
  Window->OnChooseFile = [](std::string& FileName) {
    FileName = "Float.wav";
    return true;
  };
  for (int row : {0, 1}) {
    SelectRow(row);
    Window->RunCommand(1);  // Enable
    Window->RunCommand(3);  // Select...
  }
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_NE(Presenter.Shown[0].find(Dir.Path() + "Float.wav"), std::string::npos) << Presenter.Shown[0];
  EXPECT_EQ(Cell(2, 0), "Float.wav");
  EXPECT_EQ(Cell(3, 0), "0.100");
  EXPECT_FALSE(DialogSounds[0].Playable);
  Window->ButtonOK->Click();
  EXPECT_EQ(Sounds[0].FileName, "Float.wav");
  for (int index : {0, 1, 0, 1}) PlaySoundEvent(index, 10, 100);
  EXPECT_EQ(Output.Played, std::vector<std::string>(4, Dir.Path() + ".Default.wav"));
  EXPECT_EQ(Presenter.Shown.size(), 1u);
}

TEST_F(SoundsWindow, PreviewPlaysTheFileOrTheDefaultBeep) {
  Open();
  SelectRow(1);
  Window->RunCommand(4);  // Set Default: BUp.wav, which is missing here
  Window->RunCommand(5);  // Set Beep
  Window->RunCommand(0);  // Preview
  ASSERT_EQ(Output.Played.size(), 1u);
  EXPECT_EQ(Output.Played[0], Dir.Path() + ".Default.wav");
}

}  // namespace

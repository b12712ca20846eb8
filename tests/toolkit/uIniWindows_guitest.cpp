// Window placement and control values kept in the configuration, with real
// windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/uDIniFile.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"
#include "support/TestApplication_win.h"
#include "toolkit/uApplication.h"
#include "toolkit/uForm.h"
#include "toolkit/uIniWindows.h"
#include "toolkit/uMonitor.h"
#include "toolkit/uStdCtrls.h"

namespace {

// Drives RWFormPos, RWCheckBox and RWComboBox with real windows and an ini file in a scratch
// directory. The last argument gives the direction: true writes the state of the window or control
// to the file, false reads it back. The tests seed keys or shape a window, store or load, then
// compare the raw text of the keys or the state that was loaded. Messages are pumped after a
// change of window state, so that it has taken effect before it is checked or stored.
class Placement : public ::testing::Test {
 protected:
  void SetUp() override { TestApplication(); }

  // A window as the program makes one: its placement is loaded when it is created.
  std::unique_ptr<TForm> NewForm(TBorderStyle Border = TBorderStyle::bsSizeable) {
    auto Form = std::make_unique<TForm>(nullptr, "fSample");
    // Set before the placement is read, because RWFormPos goes by the border style: a bsSingle
    // window gets no size and no state in the file.
    Form->SetBorderStyle(Border);
    RWFormPos(Ini, Form.get(), false);
    return Form;
  }
  void Shown(TForm& Form) {
    Form.Show();
    TestApplication().ProcessMessages();
  }
  // The default cannot be mistaken for a stored value, so a key that was never written differs
  // from one that is empty.
  std::string Key(const char* Name) { return Ini.ReadString("fSample", Name, "<missing>"); }
  void Store(int Left, int Top, int Width, int Height) {
    Ini.WriteNum("fSample", "Left", Left);
    Ini.WriteNum("fSample", "Top", Top);
    Ini.WriteNum("fSample", "Width", Width);
    Ini.WriteNum("fSample", "Height", Height);
  }

  // Declared before Ini, whose path comes from it. Members are built in this order and destroyed
  // in reverse, so the directory outlives the ini object.
  ScratchDir Dir;
  TDIniFile Ini{Dir.File("t.ini")};
};

TEST_F(Placement, ANormalWindowComesBackWhereItWas) {
  auto Form = NewForm();
  Form->SetBounds(100, 120, 400, 300);
  Shown(*Form);
  RWFormPos(Ini, Form.get(), true);
  EXPECT_EQ(Key("WindowState"), "wsNormal");
  EXPECT_EQ(Key("Left"), "100");
  EXPECT_EQ(Key("Top"), "120");
  EXPECT_EQ(Key("Width"), "400");
  EXPECT_EQ(Key("Height"), "300");
  Form.reset();

  // A second form of the same name reads the section that the first one wrote.
  auto Again = NewForm();
  EXPECT_EQ(Again->Position(), poDesigned);
  EXPECT_EQ(Again->DefaultMonitor(), dmDesktop);
  TRect B = Again->BoundsRect();
  EXPECT_EQ(B.Left, 100);
  EXPECT_EQ(B.Top, 120);
  EXPECT_EQ(B.Width(), 400);
  EXPECT_EQ(B.Height(), 300);
  EXPECT_EQ(Again->WindowState(), wsNormal);
}

TEST_F(Placement, AMinimisedWindowIsStoredNormalWithItsNormalBounds) {
  auto Form = NewForm();
  Form->SetBounds(150, 130, 420, 310);
  Shown(*Form);
  Form->SetWindowState(wsMinimized);
  TestApplication().ProcessMessages();
  ASSERT_EQ(Form->WindowState(), wsMinimized);
  RWFormPos(Ini, Form.get(), true);
  EXPECT_EQ(Key("WindowState"), "wsNormal");
  // These are the bounds from before minimising, not the rectangle of the minimised window.
  EXPECT_EQ(Key("Left"), "150");
  EXPECT_EQ(Key("Top"), "130");
  EXPECT_EQ(Key("Width"), "420");
  EXPECT_EQ(Key("Height"), "310");
}

TEST_F(Placement, AMaximisedWindowKeepsItsNormalBoundsStored) {
  Store(110, 90, 500, 350);
  auto Form = NewForm();
  Shown(*Form);
  Form->SetWindowState(wsMaximized);
  TestApplication().ProcessMessages();
  ASSERT_EQ(Form->WindowState(), wsMaximized);
  RWFormPos(Ini, Form.get(), true);
  EXPECT_EQ(Key("WindowState"), "wsMaximized");
  // Bounds the window never had. Had storing a maximised window written its bounds, 1 and 300
  // would be gone after the next call.
  Store(1, 2, 300, 200);
  RWFormPos(Ini, Form.get(), true);
  EXPECT_EQ(Key("Left"), "1");
  EXPECT_EQ(Key("Width"), "300");
  Form.reset();

  // Loaded maximised, and restored to the stored bounds.
  Store(110, 90, 500, 350);
  // WindowState still holds wsMaximized from the storing above, as Store touches only the four
  // bounds.
  auto Again = NewForm();
  TestApplication().ProcessMessages();
  EXPECT_EQ(Again->WindowState(), wsMaximized);
  // BoundsRect would give the maximised rectangle; the stored values are those the window returns
  // to.
  TRect B = Again->NormalBounds();
  EXPECT_EQ(B.Left, 110);
  EXPECT_EQ(B.Top, 90);
  EXPECT_EQ(B.Width(), 500);
  EXPECT_EQ(B.Height(), 350);
}

TEST_F(Placement, AWindowStoredOffTheScreenComesBackOntoTheWorkArea) {
  struct Case {
    int Left, Top;
  };
  // Past the right and bottom edges, past the left and top ones, and partly off: a window from
  // -100 to 300 still shows on a screen that begins at 0, yet it has to be moved in completely.
  for (Case C : {Case{5000, 4000}, Case{-3000, -2000}, Case{-100, 100}}) {
    Store(C.Left, C.Top, 400, 300);
    auto Form = NewForm();
    TRect B = Form->BoundsRect();
    TRect Work = WorkAreaOf(Form->Handle());
    EXPECT_GE(B.Left, Work.Left) << C.Left;
    EXPECT_GE(B.Top, Work.Top) << C.Top;
    EXPECT_LE(B.Right, Work.Right) << C.Left;
    EXPECT_LE(B.Bottom, Work.Bottom) << C.Top;
    // The window is moved, not made narrower.
    EXPECT_EQ(B.Width(), 400);
  }
}

TEST_F(Placement, AStoredPlacementNoWindowCanTakeIsReportedAndTheRestKept) {
  struct Case {
    const char* Key;
    const char* Value;
  };
  // The height is 2^32 + 300, so cut to 32 bits it would pass as a valid 300. Left and Top are the
  // limits of an int, where adding the width of 400 to the greatest Left would overflow.
  for (Case C :
       {Case{"Width", "-400"}, Case{"Height", "4294967596"}, Case{"Left", "2147483647"}, Case{"Top", "-2147483648"}}) {
    const std::string Bad = C.Key;
    Store(100, 120, 400, 300);
    Ini.WriteString("fSample", C.Key, C.Value);
    // Has to exist before NewForm, since the report comes while the placement is loaded. A new one
    // in each round keeps the count of messages at one per case.
    ScriptedPresenter Presenter;
    auto Form = NewForm();
    TRect B = Form->BoundsRect();
    // The value that replaces the bad one is left open here; only the other three must be exactly
    // as stored.
    if (Bad != "Left") {
      EXPECT_EQ(B.Left, 100) << Bad;
    }
    if (Bad != "Top") {
      EXPECT_EQ(B.Top, 120) << Bad;
    }
    if (Bad != "Width") {
      EXPECT_EQ(B.Width(), 400) << Bad;
    }
    if (Bad != "Height") {
      EXPECT_EQ(B.Height(), 300) << Bad;
    }
    TRect Work = WorkAreaOf(Form->Handle());
    // Whatever stands in for the bad value must still give a window that lies wholly in the work
    // area.
    EXPECT_TRUE(B.Left >= Work.Left && B.Right <= Work.Right && B.Top >= Work.Top && B.Bottom <= Work.Bottom) << Bad;
    ASSERT_EQ(Presenter.Shown.size(), 1u) << Bad;
    EXPECT_NE(Presenter.Shown[0].find("'" + Bad + "'"), std::string::npos) << Presenter.Shown[0];
    EXPECT_NE(Presenter.Shown[0].find(std::string("'") + C.Value + "'"), std::string::npos) << Presenter.Shown[0];
  }
}

TEST_F(Placement, WithoutStoredPlaceTheWindowIsCentred) {
  Ini.WriteNum("fSample", "Width", 400);
  Ini.WriteNum("fSample", "Height", 300);
  auto Form = NewForm();
  TRect B = Form->BoundsRect();
  TRect Work = WorkAreaOf(Form->Handle());
  // With a work area of 1920 x 1040 at 0, 0 this gives a left of 760 and a top of 370.
  EXPECT_EQ(B.Left, Work.Left + (Work.Width() - 400) / 2);
  EXPECT_EQ(B.Top, Work.Top + (Work.Height() - 300) / 2);
}

TEST_F(Placement, AWindowOfFixedSizeKeepsOnlyItsPlace) {
  auto Form = NewForm(TBorderStyle::bsSingle);
  Form->SetBounds(60, 70, 200, 100);
  Shown(*Form);
  RWFormPos(Ini, Form.get(), true);
  EXPECT_EQ(Key("Left"), "60");
  EXPECT_EQ(Key("Top"), "70");
  EXPECT_EQ(Key("Width"), "<missing>");
  EXPECT_EQ(Key("WindowState"), "<missing>");
}

TEST_F(Placement, ControlsKeepTheirValuesUnderTheirNamesWithoutTheirKind) {
  auto Form = NewForm();
  auto* Check = new TCheckBox(Form.get(), Form.get(), "CheckBoxSound1", "Sound");
  auto* Combo = new TComboBox(Form.get(), Form.get(), "ComboBoxLanguage");
  Check->SetChecked(true);
  Combo->SetText("Deutsch");
  RWCheckBox(Ini, "Options", Check, true);
  RWComboBox(Ini, "Options", Combo, true);
  // The check box loses only the number at its end, while the combo box loses its ComboBox prefix:
  // CheckBoxSound1 becomes CheckBoxSound, ComboBoxLanguage becomes Language.
  EXPECT_EQ(Ini.ReadString("Options", "CheckBoxSound", ""), "1");
  EXPECT_EQ(Ini.ReadString("Options", "Language", ""), "Deutsch");

  // Both controls are moved away from what was stored, so that the loading has something to bring
  // back.
  Check->SetChecked(false);
  Combo->SetText("English");
  int Changes = 0;
  Combo->OnChange = [&](TComponent*) { ++Changes; };
  RWCheckBox(Ini, "Options", Check, false);
  RWComboBox(Ini, "Options", Combo, false);
  // Gives a change notice still in the queue the chance to arrive before the count is checked.
  TestApplication().ProcessMessages();
  EXPECT_TRUE(Check->Checked());
  EXPECT_EQ(Combo->Text(), "Deutsch");
  EXPECT_EQ(Changes, 0);
  // The handler must still be in place after loading, not merely have been silent.
  EXPECT_TRUE(Combo->OnChange);
}

TEST_F(Placement, AListComboKeepsItsItemIndexAndIgnoresAnIndexPastItsItems) {
  auto Form = NewForm();
  auto* Combo = new TComboBox(Form.get(), Form.get(), "ComboBoxBitDepth", csDropDownList);
  for (const char* item : {"1 bit", "4 bit", "24 bit"}) Combo->AddItem(item);
  Combo->SetItemIndex(2);
  RWComboBox(Ini, "ColorDialog", Combo, true);
  // A drop-down list stores the index, not the text: "24 bit" is item 2.
  EXPECT_EQ(Ini.ReadString("ColorDialog", "BitDepth", ""), "2");

  int Changes = 0;
  Combo->OnChange = [&](TComponent*) { ++Changes; };
  Combo->SetItemIndex(0);
  RWComboBox(Ini, "ColorDialog", Combo, false);
  EXPECT_EQ(Combo->ItemIndex(), 2);
  // Three items allow 0 to 2, so 7 is passed over and the selection stays at 2.
  Ini.WriteString("ColorDialog", "BitDepth", "7");
  RWComboBox(Ini, "ColorDialog", Combo, false);
  EXPECT_EQ(Combo->ItemIndex(), 2);
  TestApplication().ProcessMessages();
  EXPECT_EQ(Changes, 0);
}

}  // namespace

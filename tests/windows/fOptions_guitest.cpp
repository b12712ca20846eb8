// The options window on a table with one option of each kind: editing,
// "<<", Apply and Cancel, the dialog manager's Tab order, expressions and
// their errors, and the grid of cells.
#include "windows/fOptions.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/uDIniFile.h"
#include "kit/uDButton.h"
#include "kit/uDEdit.h"
#include "parser/uDParser.h"
#include "support/FunctionLibraries.h"
#include "support/ScratchDir.h"
#include "support/TestApplication_win.h"
#include "toolkit/uStdCtrls.h"

namespace {

// The values index TestOptions, Params and the window's cells alike, and they are what the change
// callback reports, so their order must match the table's rows. A new kind put in the middle also
// moves oCombo, which one test uses as a count.
enum { oCheck, oSpin, oFloat, oCombo, oButton, oString, oFilename, oDirectory, oStrings, oTime, oColor };

// After the kind come the default, the lowest and the highest number, then the default text; for
// the combo the text holds the tab-separated items instead. Tests repeat these numbers (14, 0 and
// 100000 for the spin), so a change here has to be made there too.
const std::vector<TOption> TestOptions = {
    {"ShowHints", vsCheck, 1, 0, 0, ""},
    {"DaysPeriod", vsSpin, 14, 0, 100000, ""},
    {"Zoom", vsFloat, 2, 0, 10, ""},
    {"Shape", vsCombo, 1, 0, 2, "Square\tCircle\tStar"},
    {"ResetNow", vsButton, 0, 0, 0, ""},
    {"UserName", vsString, 0, 0, 0, "Guest"},
    {"LogFile", vsFilename, 0, 0, 0, ""},
    {"WorkFolder", vsDirectory, 0, 0, 0, ""},
    {"Notes", vsStrings, 0, 0, 0, "one"},
    {"Delay", vsTime, 1000, 0, 360000000, ""},
    {"BackColor", vsColor, int32_t(clBtnFace), INT32_MIN, INT32_MAX, ""},
};

class OptionsWindow : public FunctionLibrariesTest {
 protected:
  // Params gets its size first, because DefaultParams fills the values in place and the test
  // options need one each.
  void SetUp() override {
    TestApplication();
    Params.resize(TestOptions.size());
    DefaultParams(TestOptions, Params);
  }
  // Apply writes into Params itself, so the vector must not be resized while a window is open on
  // it.
  void Open() {
    Window = std::make_unique<TfOptions>(nullptr, TestOptions, Params, std::span<const TOptionTemplate>(),
                                         [this](int Index) { Changes.push_back(Index); });
    Window->Show();
  }
  TStdControl* Editor(int Index) { return Window->Cell(Index).Editor; }
  // Null for a kind whose editor is no TDEdit, so callers that loop over the kinds test the result
  // before asking for Error().
  TDEdit* Edit(int Index) { return dynamic_cast<TDEdit*>(Editor(Index)); }
  // IsWindowVisible also wants the parents visible, so the answer means something only after the
  // window has been shown.
  bool DefaultShown(int Index) { return IsWindowVisible(Window->Cell(Index).Default->Handle()) != FALSE; }
  // As the user edits: each kind's own way of changing its editor.
  void EditOption(int Index) {
    switch (Index) {
      case oCheck: SendMessageA(Editor(oCheck)->Handle(), BM_CLICK, 0, 0); break;
      case oCombo: {
        // Win32 sends no CBN_SELCHANGE for a selection made from code, so the handler is called by
        // hand after the new index is set.
        auto* Combo = static_cast<TComboBox*>(Editor(oCombo));
        Combo->SetItemIndex(2);
        Combo->OnChange(Combo);
        break;
      }
      case oSpin: Editor(oSpin)->SetText("2*7"); break;
      case oFloat: Editor(oFloat)->SetText("2.5"); break;
      case oString: Editor(oString)->SetText("Ann"); break;
      case oFilename: Editor(oFilename)->SetText(File); break;
      case oDirectory: Editor(oDirectory)->SetText(Dir.Path()); break;
      case oStrings:  // a memo reports typing, not a text set from code
        // Selecting everything first makes EM_REPLACESEL replace the default "one"; with a bare
        // caret the new lines would be inserted beside it.
        SendMessageA(Editor(oStrings)->Handle(), EM_SETSEL, 0, -1);
        SendMessageA(Editor(oStrings)->Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("a\r\nb"));
        break;
      // Minutes and seconds: 1:30 is 90 s, read back as 90000 ms.
      case oTime: Editor(oTime)->SetText("1:30"); break;
      case oColor: Editor(oColor)->SetText("clRed"); break;
      default: break;
    }
  }

  ScratchDir Dir;
  // Written through Dir, so it has to stay declared after it.
  std::string File = Dir.Write("log.txt", "x");
  std::vector<TParam> Params;
  std::vector<int> Changes;
  // Declared last and so destroyed first, while the Params and Changes it works on still exist.
  std::unique_ptr<TfOptions> Window;
};

// One window serves all the cases. Each case ends with its option back at the default, so the
// state of Apply in the next case comes from that case's edit alone.
TEST_F(OptionsWindow, EachKindIsEditedShowsItsResetAndIsReadBack) {
  Open();
  EXPECT_FALSE(Window->ButtonApply->Enabled());
  struct Case {
    int Index;
    std::string Shown;  // the default as the editor shows it
    TParam Edited;      // the value after the edit
  };
  const Case Cases[] = {
      {oCheck, "", {"", 0, 0}},
      {oSpin, "14", {"", 14, 0}},  // 2*7 is the default again
      {oFloat, "2", {"", 0, 2.5}},
      {oCombo, "", {"", 2, 0}},
      {oString, "Guest", {"Ann", 0, 0}},
      {oFilename, "", {File, 0, 0}},
      {oDirectory, "", {Dir.Path(), 0, 0}},
      {oStrings, "one", {"a\r\nb", 0, 0}},
      {oTime, "", {"", 90000, 0}},
      {oColor, "clBtnFace", {"", int32_t(clRed), 0}},
  };
  for (const Case& C : Cases) {
    const TOption& O = TestOptions[static_cast<size_t>(C.Index)];
    SCOPED_TRACE(O.Name);
    // An empty Shown means the text is not compared, as for the check box, which has no value
    // text.
    if (!C.Shown.empty()) {
      EXPECT_EQ(Editor(C.Index)->Text(), C.Shown);
    }
    EXPECT_FALSE(DefaultShown(C.Index));
    EditOption(C.Index);
    // Starts from the stored value, because ReadEditor takes the value it is to compare with and
    // replaces it by what the editor holds.
    TParam Read = Params[static_cast<size_t>(C.Index)];
    Window->ReadEditor(C.Index, Read);
    EXPECT_EQ(Read.Num, C.Edited.Num);
    EXPECT_EQ(Read.Float, C.Edited.Float);
    EXPECT_EQ(Read.Text, C.Edited.Text);
    if (Edit(C.Index)) {
      EXPECT_FALSE(Edit(C.Index)->Error()) << Window->EditorHint(C.Index);
    }
    const bool IsDefault = IsDefaultParam(O, Read);
    // The stored values are the defaults here, so "differs from the default" (the reset button)
    // and "differs from the stored value" (Apply) are the same question. After an Apply they part.
    EXPECT_EQ(DefaultShown(C.Index), !IsDefault);
    EXPECT_EQ(Window->ButtonApply->Enabled(), !IsDefault);
    if (IsDefault) continue;
    Window->Cell(C.Index).Default->Click();
    EXPECT_FALSE(DefaultShown(C.Index));
    EXPECT_FALSE(Window->ButtonApply->Enabled());
    Read = Params[static_cast<size_t>(C.Index)];
    // False means that the editor gives the same value as the one passed in.
    EXPECT_FALSE(Window->ReadEditor(C.Index, Read)) << "back to the value given";
  }
  EXPECT_TRUE(Changes.empty());
}

TEST_F(OptionsWindow, ApplyReportsTheChangedOptionsInOrderAndCancelKeepsWhatItStored) {
  Open();
  // Edited out of table order on purpose: the callback must still report 0, 5, 9, 10.
  for (int i : {oTime, oCheck, oString, oSpin, oColor}) EditOption(i);
  Window->ButtonApply->Click();
  EXPECT_EQ(Changes, (std::vector<int>{oCheck, oString, oTime, oColor}));  // 2*7 is the default 14
  EXPECT_FALSE(Window->ButtonApply->Enabled());
  EXPECT_EQ(Params[oCheck].Num, 0);
  EXPECT_EQ(Params[oString].Text, "Ann");
  EXPECT_EQ(Params[oTime].Num, 90000);
  EXPECT_EQ(Params[oColor].Num, int32_t(clRed));
  // The stored 0 still differs from the default 1, so the reset button stays although there is
  // nothing left to apply.
  EXPECT_TRUE(DefaultShown(oCheck));

  // A button option reports its click at once, Apply or not.
  Changes.clear();
  static_cast<TDButton*>(Editor(oButton))->Click();
  EXPECT_EQ(Changes, std::vector<int>{oButton});

  Changes.clear();
  Editor(oString)->SetText("Bob");
  // Puts 1000 into the editor only; with "Bob" it is a second pending change for Cancel to drop,
  // and the stored 90000 stays.
  Window->Cell(oTime).Default->Click();
  Window->ButtonCancel->Click();
  EXPECT_EQ(Window->ModalResult, mrCancel);
  // Destroyed before the checks, so that a report or a write made while closing would be caught
  // too.
  Window.reset();
  EXPECT_TRUE(Changes.empty());
  EXPECT_EQ(Params[oString].Text, "Ann");
  EXPECT_EQ(Params[oTime].Num, 90000);

  // OK without changes reports nothing either.
  Open();
  Window->ButtonOk->Click();
  EXPECT_EQ(Window->ModalResult, mrOk);
  EXPECT_TRUE(Changes.empty());
}

// A caller with fewer values than options: only the options that have a
// value get a cell, and Apply writes no further than the values go.
TEST_F(OptionsWindow, FewerValuesThanOptionsShowOnlyTheOptionsWithValues) {
  // oCombo is 3, so the copy holds the values of the check, spin and float options, with Zoom the
  // last.
  std::vector<TParam> Few(Params.begin(), Params.begin() + oCombo);
  Window = std::make_unique<TfOptions>(nullptr, TestOptions, Few, std::span<const TOptionTemplate>(),
                                       [this](int Index) { Changes.push_back(Index); });
  Window->Show();
  EXPECT_NE(FindWindowExA(Window->Handle(), nullptr, "Static", "Zoom"), nullptr);
  // The labels show an option's name with its words apart. A search for "UserName" would find
  // nothing in any case and prove nothing.
  for (const char* Unvalued : {"Shape", "User Name", "Back Color"})
    EXPECT_EQ(FindWindowExA(Window->Handle(), nullptr, "Static", Unvalued), nullptr) << Unvalued;
  EXPECT_FALSE(Window->ButtonApply->Enabled());
  EditOption(oCheck);
  Window->ButtonApply->Click();
  EXPECT_EQ(Changes, std::vector<int>{oCheck});
  EXPECT_EQ(Few[oCheck].Num, 0);
}

TEST_F(OptionsWindow, TheValueDialogsAnswerIsShownInTheEditor) {
  Open();
  std::vector<int> Asked;
  // Writes 200 for both options but accepts only the spin's, so a window that ignored the result
  // would show 200 in the time editor as well.
  Window->OnValueDialog = [&](int Index, TParam& Value) {
    Asked.push_back(Index);
    Value.Num = 200;
    return Index == oSpin;
  };
  for (int i = 0; i < int(TestOptions.size()); ++i)
    EXPECT_EQ(Window->Cell(i).Browse != nullptr, i != oCheck && i != oCombo && i != oButton) << i;
  Window->Cell(oSpin).Browse->Click();
  Window->Cell(oTime).Browse->Click();  // cancelled: the editor keeps its text
  EXPECT_EQ(Asked, (std::vector<int>{oSpin, oTime}));
  EXPECT_EQ(Editor(oSpin)->Text(), "200");
  EXPECT_TRUE(DefaultShown(oSpin));
  EXPECT_FALSE(DefaultShown(oTime));
}

TEST_F(OptionsWindow, ARejectedTextIsMarkedWithTheEvaluatorsMessages) {
  Open();
  EXPECT_NE(Window->EditorHint(oSpin).find("14 [0..100,000]"), std::string::npos) << Window->EditorHint(oSpin);
  // An unfinished expression, an unknown name, and a number one above the maximum.
  for (const char* Text : {"2+", "abc", "100001"}) {
    Editor(oSpin)->SetText(Text);
    TParserMessages Messages;
    // Evaluates the same text with the spin option's own minimum, default and maximum, so that the
    // messages can be compared word for word with the hint.
    EvalInteger(Text, true, 0, 14, 100000, 1, &Messages);
    // Without a message the comparison of the two texts below could pass on two empty strings.
    ASSERT_GT(Messages.Count(), 0u) << Text;
    EXPECT_TRUE(Edit(oSpin)->Error()) << Text;
    EXPECT_EQ(Window->EditorHint(oSpin), Messages.AsText());
  }
  Editor(oSpin)->SetText("2*7");
  EXPECT_FALSE(Edit(oSpin)->Error());
  Editor(oColor)->SetText("no colour");
  EXPECT_TRUE(Edit(oColor)->Error());
  // The path is well formed but no such file was written: a file name option wants an existing
  // file.
  Editor(oFilename)->SetText(Dir.File("missing.txt"));
  EXPECT_TRUE(Edit(oFilename)->Error());
  Editor(oFilename)->SetText(File);
  EXPECT_FALSE(Edit(oFilename)->Error());
}

TEST_F(OptionsWindow, AShownValueReadsBackAsItself) {
  Open();
  struct Case {
    int Index;
    TParam Value;
    std::string Shown;
  };
  // The hours run on past a day: 90061500 ms is 25 h (90000000), 1 min (60000) and 1.5 s. The
  // colour 0x123456 has no text to compare here but must still survive the round trip.
  const Case Cases[] = {
      {oSpin, {"", 12345, 0}, "12,345"},
      {oFloat, {"", 0, 9.75}, "9.75"},
      {oTime, {"", 0, 0}, "0:00.000"},
      {oTime, {"", 90061500, 0}, "25:01:01.500"},
      {oColor, {"", int32_t(clRed), 0}, "clRed"},
      {oColor, {"", 0x123456, 0}, ""},
      {oCombo, {"", 0, 0}, "Square"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(TestOptions[size_t(C.Index)].Name + " " + C.Shown);
    Window->ShowValue(C.Index, C.Value);
    if (!C.Shown.empty()) {
      EXPECT_EQ(Editor(C.Index)->Text(), C.Shown);
    }
    // Starting from the value itself, a false from ReadEditor shows that the text lost nothing,
    // neither to separators nor to rounding.
    TParam Read = C.Value;
    EXPECT_FALSE(Window->ReadEditor(C.Index, Read));
    if (Edit(C.Index)) {
      EXPECT_FALSE(Edit(C.Index)->Error()) << Window->EditorHint(C.Index);
    }
  }
}

TEST_F(OptionsWindow, TheTemplateChoiceShowsValuesWithoutApplyingThem) {
  Params[oSpin].Num = 50;
  // Copied after the spin was set to 50, so the template differs from the stored values only in
  // the user name.
  std::vector<TParam> Set = Params;
  Set[oString].Text = "Team";
  const TOptionTemplate Templates[] = {{"Team", Set}};
  Window = std::make_unique<TfOptions>(nullptr, TestOptions, Params, Templates,
                                       [this](int Index) { Changes.push_back(Index); });
  Window->Show();
  TComboBox* Combo = Window->ComboBoxTemplate;
  ASSERT_EQ(Combo->Items(), (std::vector<std::string>{"Previous", "Default", "Team"}));
  EXPECT_TRUE(DefaultShown(oSpin));
  struct Case {
    int Item;
    std::string Spin, String;
    bool ApplyEnabled;
  };
  // Apply follows the difference from Params: item 1 turns 50 into 14, item 2 turns Guest into
  // Team, and item 0 brings back the values given at the start, which leaves nothing to apply.
  for (const Case& C : {Case{1, "14", "Guest", true}, Case{2, "50", "Team", true}, Case{0, "50", "Guest", false}}) {
    Combo->SetItemIndex(C.Item);
    Combo->OnChange(Combo);
    EXPECT_EQ(Editor(oSpin)->Text(), C.Spin) << C.Item;
    EXPECT_EQ(Editor(oString)->Text(), C.String) << C.Item;
    EXPECT_EQ(Window->ButtonApply->Enabled(), C.ApplyEnabled) << C.Item;
  }
  EXPECT_EQ(Params[oSpin].Num, 50);
  EXPECT_TRUE(Changes.empty());
}

TEST_F(OptionsWindow, KeepsItsPlacement) {
  ScratchDir IniDir;
  TDIniFile Ini(IniDir.File("t.ini"));
  // Set before the window is made, so that its placement goes to this file.
  MainIni = &Ini;
  Open();
  Window->SetBounds(123, 45, Window->BoundsRect().Width(), Window->BoundsRect().Height());
  // The placement is looked up only after the window is gone, which is when it must have been
  // written.
  Window.reset();
  EXPECT_EQ(Ini.ReadNum("fOptions", "Left", 0), 123);
  Open();
  EXPECT_EQ(Window->BoundsRect().Left, 123);
  Window.reset();
  // Ini is local, so the global pointer must be cleared before the test ends.
  MainIni = nullptr;
}

TEST_F(OptionsWindow, TabFollowsTheTable) {
  Open();
  std::vector<HWND> Expected = {Window->ComboBoxTemplate->Handle()};
  for (int i = 0; i < int(TestOptions.size()); ++i) {
    Expected.push_back(Editor(i)->Handle());
    if (Window->Cell(i).Browse) Expected.push_back(Window->Cell(i).Browse->Handle());
  }
  Expected.push_back(Window->ButtonOk->Handle());
  Expected.push_back(Window->ButtonCancel->Handle());  // Apply is disabled, "<<" hidden
  std::vector<HWND> Order = {Expected[0]};
  // Takes one step more than there are expected controls, so a correct order ends where it began.
  // The bound on the size also ends the loop when the order is wrong.
  for (HWND H = Expected[0]; Order.size() < Expected.size() + 1;) {
    H = GetNextDlgTabItem(Window->Handle(), H, FALSE);
    Order.push_back(H);
  }
  EXPECT_EQ(Order.back(), Expected[0]) << "round to the start";
  Order.pop_back();
  EXPECT_EQ(Order, Expected);
}

// A label longer than the design's cell allows (a translation's) widens the
// cells: the label shows in full, its editor keeps room for a value.
TEST_F(OptionsWindow, ALongLabelWidensTheCellsInsteadOfSqueezingItsEditor) {
  const std::vector<TOption> Long = {
      {"DaysBetweenTwoLookupsForANewerVersionOnTheWeb", vsSpin, 14, 0, 365, ""},
      {"ShowHints", vsCheck, 1, 0, 0, ""},
  };
  std::vector<TParam> Values(Long.size());
  DefaultParams(Long, Values);
  Window = std::make_unique<TfOptions>(nullptr, Long, Values, std::span<const TOptionTemplate>(), nullptr);
  Window->Show();
  const TfOptions::TCell& Cell = Window->Cell(0);
  const TRect Label = Cell.Label->BoundsRect(), Editor = Cell.Editor->BoundsRect();
  EXPECT_GE(Label.Width(), Cell.Label->CaptionFitWidth());
  EXPECT_LE(Label.Right, Editor.Left);
  // The 80 is in design units, scaled to the screen's resolution like the window.
  EXPECT_GE(Editor.Width(), ScaleToScreen(80));
  EXPECT_LE(Editor.Right, Cell.Browse->BoundsRect().Left);
  EXPECT_LT(Cell.Default->BoundsRect().Right, Window->ClientRect().Width());
}

TEST(OptionGrid, ColumnsFollowTheWorkArea) {
  struct Case {
    int Count, Width, Height, Columns, Rows;
  };
  // 30 options start as 2 columns of 15. A height of 300 cannot hold 15 rows, so they become 3 of
  // 10, unless the width of 660 keeps them at 2. No options still give one column.
  const Case Cases[] = {
      {9, 1024 - 6, 768 - 25, 1, 9},  // the nine global options
      {20, 1280, 1024, 2, 10},        // 16 per column to start with
      {30, 1270, 300, 3, 10},         // more columns while rows do not fit
      {30, 660, 300, 2, 15},          // but no more than fit across
      {0, 1024, 768, 1, 0},
  };
  for (const Case& C : Cases) {
    int Columns = 0, Rows = 0;
    OptionGrid(C.Count, C.Width, C.Height, Columns, Rows);
    EXPECT_EQ(Columns, C.Columns) << C.Count << " in " << C.Width << "x" << C.Height;
    EXPECT_EQ(Rows, C.Rows) << C.Count << " in " << C.Width << "x" << C.Height;
  }
}

TEST_F(OptionsWindow, TheCellsFitTheirColumn) {
  Open();
  EXPECT_EQ(Window->Columns(), 1);
  // Eleven options stay below the 16 that a column takes to start with, so they share one column.
  EXPECT_EQ(Window->Rows(), int(TestOptions.size()));
  const TRect Client = Window->ClientRect();
  const TRect Ok = Window->ButtonOk->BoundsRect();
  for (int i = 0; i < int(TestOptions.size()); ++i) {
    const TRect E = Editor(i)->BoundsRect();
    EXPECT_LE(E.Right, Client.Right) << i;
    // Strictly above the OK button, so that the last row cannot touch the buttons.
    EXPECT_LT(E.Bottom, Ok.Top) << i;
  }
  EXPECT_FALSE(IsWindowVisible(Window->DButton1->Handle()));
  EXPECT_FALSE(IsWindowVisible(Window->DButton2->Handle()));
}

}  // namespace

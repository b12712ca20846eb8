// The kit's edit and memo on a real form: Ctrl + A typed through the message
// loop, the memo's lines, and the colours of an editor that does not apply
// as the form's children ask for them.
#include "kit/uDEdit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/uDForm.h"
#include "support/TestApplication_win.h"

// After the kit's headers: windows.h brings macros of the same names (RGB).
#include <windows.h>

namespace {

// The fixture gives each test a fresh form that is already shown, so both controls have windows to
// take messages. Edit and Memo are plain pointers that the fixture does not delete.
class DEditTest : public testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    Form = std::make_unique<TDForm>(nullptr, "fEdits");
    Form->SetClientSize(300, 200);
    Edit = new TDEdit(Form.get(), Form.get(), "EditName");
    Memo = new TDMemo(Form.get(), Form.get(), "MemoNotes");
    Edit->SetDesignBounds(8, 8, 200, 22);
    Memo->SetDesignBounds(8, 40, 200, 100);
    Form->Show();
  }
  // Clears the held keys even when a test stops halfway, so the next one does not start with Ctrl
  // down.
  void TearDown() override { HoldShift(0); }

  // Reads both ends through pointers, because the packed return value of EM_GETSEL has 16 bits for
  // each. The end is exclusive: all of "Typekeeper" is {0, 10}.
  static std::pair<DWORD, DWORD> Selection(TWinControl* C) {
    DWORD from = 0, to = 0;
    SendMessageA(C->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return {from, to};
  }

  std::unique_ptr<TDForm> Form;
  TDEdit* Edit = nullptr;
  TDMemo* Memo = nullptr;
};

TEST_F(DEditTest, CtrlASelectsAllAndTypesNothing) {
  Edit->SetText("Typekeeper");
  Memo->SetLines({"first line", "second line"});
  for (TWinControl* c : std::vector<TWinControl*>{Edit, Memo}) {
    SCOPED_TRACE(c->Name);
    const std::string text = c->Text();
    c->SetFocus();
    // A bare caret inside the text, so that a selection made by focusing cannot pass for the work
    // of Ctrl + A.
    SendMessageA(c->Handle(), EM_SETSEL, 2, 2);
    HoldShift(ssCtrl);
    PostInput(c->Handle(), WM_KEYDOWN, 'A', 1);
    PostInput(c->Handle(), WM_KEYUP, 'A', 0xC0000001);
    HoldShift(0);
    // A line break counts as two characters, so the memo's end is 10 + 2 + 11 = 23.
    EXPECT_EQ(Selection(c), (std::pair<DWORD, DWORD>{0, static_cast<DWORD>(text.size())}));
    // A character typed by the shortcut would replace the whole selection, and the text would
    // differ here.
    EXPECT_EQ(c->Text(), text);
  }
}

TEST_F(DEditTest, TheMemoKeepsItsLines) {
  const std::vector<std::string> lines = {"one", "", "three"};
  Memo->SetLines(lines);
  EXPECT_EQ(Memo->Text(), "one\r\n\r\nthree");
  EXPECT_EQ(Memo->Lines(), lines);
  Memo->SetText("a\r\nb\r\n");
  // The trailing break ends "b" and does not open an empty third line.
  EXPECT_EQ(Memo->Lines(), (std::vector<std::string>{"a", "b"}));
  Memo->SetReadOnly(true);
  EXPECT_TRUE(Memo->ReadOnly());
}

TEST_F(DEditTest, DisabledColoursAreWhatTheEditorsAskFor) {
  HDC dc = CreateCompatibleDC(nullptr);
  // Plays the part of a child about to paint: the form sets the text colour in dc and returns the
  // background brush, whose colour is then read back.
  auto ask = [&](TWinControl* C, UINT Msg) {
    auto brush = reinterpret_cast<HBRUSH>(SendMessageA(Form->Handle(), Msg, reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(C->Handle())));
    LOGBRUSH lb{};
    GetObjectA(brush, sizeof lb, &lb);
    return std::pair<TColor, TColor>{GetTextColor(dc), lb.lbColor};
  };
  const std::pair<TColor, TColor> off{ColorToRGB(clGrayText), ColorToRGB(ContrastColor(clGrayText))};
  const std::pair<TColor, TColor> on{ColorToRGB(clWindowText), ColorToRGB(clWindow)};
  SetDisabledColors(*Edit, true);
  SetDisabledColors(*Memo, true);
  EXPECT_EQ(ask(Edit, WM_CTLCOLOREDIT), off);
  // A read-only memo asks as a static text.
  Memo->SetReadOnly(true);
  EXPECT_EQ(ask(Memo, WM_CTLCOLORSTATIC), off);
  SetDisabledColors(*Edit, false);
  // The DC still holds the text colour of the previous question, so the answer has to set it
  // again.
  EXPECT_EQ(ask(Edit, WM_CTLCOLOREDIT), on);
  DeleteDC(dc);
}

}  // namespace

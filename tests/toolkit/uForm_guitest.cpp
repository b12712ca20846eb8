// A form used as a dialog, driven by keys posted to its focused control and
// taken by the application's message loop: Tab order, Enter on the default
// button, Esc on the cancel button, and Alt + letter, all through the
// system's dialog manager.
#include "toolkit/uForm.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/TestApplication_win.h"
#include "toolkit/uStdCtrls.h"

namespace {

using Names = std::vector<std::string>;

// Builds a new form with a label and five focusable controls for each test. The click handlers add
// a name to Clicks, so a test can check both which control reacted and in what order. Keys are
// posted to whichever window has the focus, which is why SetUp ends with the focus in the edit.
class DialogKeys : public testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    Form = std::make_unique<TForm>(nullptr, "fDialog");
    Form->SetClientSize(300, 140);
    TForm* f = Form.get();
    // The order of creation is the Tab order the tests expect; a control added in between would
    // change it.
    auto* label = new TLabel(f, f, "LabelName", "&Name:");
    Edit = new TEdit(f, f, "EditName");
    Check = new TCheckBox(f, f, "CheckBoxRemember", "&Remember");
    Combo = new TComboBox(f, f, "ComboBoxPlace");
    OK = new TButton(f, f, "ButtonOK", "OK");
    Cancel = new TButton(f, f, "ButtonCancel", "&Cancel");
    label->SetDesignBounds(8, 12, 50, 16);
    Edit->SetDesignBounds(60, 8, 200, 22);
    Check->SetDesignBounds(60, 36, 200, 20);
    Combo->SetDesignBounds(60, 60, 200, 120);
    OK->SetDesignBounds(120, 100, 75, 25);
    Cancel->SetDesignBounds(200, 100, 75, 25);
    Form->SetDefaultButton(OK);
    Form->SetCancelButton(Cancel);
    OK->OnClick = [this](TComponent*) { Clicks.push_back("OK"); };
    Cancel->OnClick = [this](TComponent*) { Clicks.push_back("Cancel"); };
    Check->OnClick = [this](TComponent*) { Clicks.push_back("Remember"); };
    Form->Show();
    Edit->SetFocus();
    SetShift(false);
  }
  void TearDown() override { SetShift(false); }

  // A posted key message does not change the keyboard state, and the dialog manager reads Shift
  // from that state to choose the direction of Tab. The state is therefore written directly; 0x80
  // is the bit for a key held down.
  static void SetShift(bool Down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = Down ? 0x80 : 0;
    SetKeyboardState(keys);
  }
  // Shift is released right after PostInput, so this relies on the key having been handled by the
  // time PostInput returns.
  static void Key(UINT Vk, bool Shift = false) {
    SetShift(Shift);
    PostInput(GetFocus(), WM_KEYDOWN, Vk);
    SetShift(false);
  }
  // Bit 29 of the last argument says that Alt is held, and the low 1 is the repeat count.
  static void AltLetter(char Letter) { PostInput(GetFocus(), WM_SYSCHAR, static_cast<unsigned char>(Letter), 1 | (1 << 29)); }
  // The form's control that has the focus (the combo box for its inner edit).
  std::string Focused() const {
    // Climbs from the focused window until its parent is the form. If the focus is not inside one
    // of the form's children, the climb ends at null.
    HWND w = GetFocus();
    while (w && GetParent(w) != Form->Handle()) w = GetParent(w);
    TWinControl* control = TWinControl::FromHandle(w);
    return control ? control->Name : "";
  }

  std::unique_ptr<TForm> Form;
  TEdit* Edit = nullptr;
  TCheckBox* Check = nullptr;
  TComboBox* Combo = nullptr;
  TButton* OK = nullptr;
  TButton* Cancel = nullptr;
  Names Clicks;
};

TEST_F(DialogKeys, TabMovesTheFocusInCreationOrderAndShiftTabBack) {
  // This style lets the dialog manager look for tab stops among the form's child windows.
  EXPECT_TRUE(GetWindowLongA(Form->Handle(), GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
  Edit->SetText("abc");
  Names forward, back;
  // Five tab stops and five presses, so the round ends where it began, at the edit.
  for (int i = 0; i < 5; ++i) {
    Key(VK_TAB);
    forward.push_back(Focused());
  }
  // The label is no tab stop; the edit comes round with its text selected.
  EXPECT_EQ(forward, (Names{"CheckBoxRemember", "ComboBoxPlace", "ButtonOK", "ButtonCancel", "EditName"}));
  DWORD from = 0, to = 0;
  // A selection from 0 to 3 covers the whole of "abc".
  SendMessageA(Edit->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 0u);
  EXPECT_EQ(to, 3u);
  for (int i = 0; i < 5; ++i) {
    Key(VK_TAB, true);
    back.push_back(Focused());
  }
  EXPECT_EQ(back, (Names{"ButtonCancel", "ButtonOK", "ComboBoxPlace", "CheckBoxRemember", "EditName"}));
  EXPECT_TRUE(Clicks.empty());
}

TEST_F(DialogKeys, EnterPressesTheDefaultButtonEscTheCancelButtonAltALetterItsControl) {
  struct Case {
    const char* What;
    TWinControl* Focus;
    UINT Msg;
    char Key;
    Names Clicks;
    std::string FocusAfter;
  };
  const std::vector<Case> cases = {
      {"Enter in the edit", Edit, WM_KEYDOWN, VK_RETURN, {"OK"}, "EditName"},
      {"Enter in the combo box", Combo, WM_KEYDOWN, VK_RETURN, {"OK"}, "ComboBoxPlace"},
      // The check box must not take the dialog manager's IDOK as its own click.
      {"Enter on the check box", Check, WM_KEYDOWN, VK_RETURN, {"OK"}, "CheckBoxRemember"},
      {"Enter on the default button", OK, WM_KEYDOWN, VK_RETURN, {"OK"}, "ButtonOK"},
      {"Esc in the edit", Edit, WM_KEYDOWN, VK_ESCAPE, {"Cancel"}, "EditName"},
      {"Esc on the check box", Check, WM_KEYDOWN, VK_ESCAPE, {"Cancel"}, "CheckBoxRemember"},
      {"Alt+R toggles the check box", Edit, WM_SYSCHAR, 'r', {"Remember"}, "CheckBoxRemember"},
      {"Alt+N: the label hands the focus on", Combo, WM_SYSCHAR, 'n', {}, "EditName"},
      {"Alt+C presses Cancel", Edit, WM_SYSCHAR, 'c', {"Cancel"}, "ButtonCancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Clicks.clear();
    c.Focus->SetFocus();
    // The check box keeps its state from one case to the next, so it is read anew before each key
    // and compared with itself afterwards.
    const bool checked = Check->Checked();
    if (c.Msg == WM_SYSCHAR) AltLetter(c.Key);
    else Key(static_cast<UINT>(c.Key));
    EXPECT_EQ(Clicks, c.Clicks);
    EXPECT_EQ(Focused(), c.FocusAfter);
    // For Alt+R the right side is true and the state must have flipped; in the other cases it is
    // false and the state must be unchanged.
    EXPECT_EQ(Check->Checked(), checked != (c.Clicks == Names{"Remember"}));
  }

  // A disabled default button and a form without a cancel button take no key.
  Clicks.clear();
  // Disabling the button does not remove it as the default: it is still returned below, but Enter
  // no longer clicks it.
  OK->SetEnabled(false);
  Form->SetCancelButton(nullptr);
  Edit->SetFocus();
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  EXPECT_TRUE(Clicks.empty());
  EXPECT_EQ(Form->CancelButton(), nullptr);
  EXPECT_EQ(Form->DefaultButton(), OK);
}

TEST_F(DialogKeys, TheDefaultButtonKeepsItsLookAndEnterWhereverTheFocusGoes) {
  auto looks = [this] {
    // The button type is a number in the low style bits, so the mask is needed before comparing
    // it.
    auto type = [](TButton* B) { return GetWindowLongA(B->Handle(), GWL_STYLE) & BS_TYPEMASK; };
    return Names{type(OK) == BS_DEFPUSHBUTTON ? "OK" : "", type(Cancel) == BS_DEFPUSHBUTTON ? "Cancel" : ""};
  };
  EXPECT_EQ(looks(), (Names{"OK", ""}));
  Combo->SetFocus();
  // From the combo box the first Tab reaches OK and the second Cancel.
  Key(VK_TAB);
  Key(VK_TAB);  // on Cancel
  EXPECT_EQ(Focused(), "ButtonCancel");
  EXPECT_EQ(looks(), (Names{"OK", ""}));
  // The focus is on Cancel, yet Enter must click OK. A dialog normally gives the default look and
  // Enter to the push button that has the focus, which must not happen here.
  Key(VK_RETURN);
  Key(VK_TAB);  // round to the edit
  EXPECT_EQ(looks(), (Names{"OK", ""}));
  EXPECT_EQ(Clicks, (Names{"OK"}));

  // Changing the default must move the look from one button to the other at once. The focus is in
  // the edit, so the next Enter goes to Cancel as the new default.
  Form->SetDefaultButton(Cancel);
  EXPECT_EQ(looks(), (Names{"", "Cancel"}));
  Key(VK_RETURN);
  EXPECT_EQ(Clicks, (Names{"OK", "Cancel"}));
}

}  // namespace

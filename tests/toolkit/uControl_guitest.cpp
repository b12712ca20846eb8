// Notifications a system control sends its parent reach the control's own
// object (reflection), with its answer going back to the control.
#include "toolkit/uControl.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/TestApplication_win.h"
#include "toolkit/uApplication.h"
#include "toolkit/uForm.h"
#include "toolkit/uStdCtrls.h"

namespace {

// The probe writes this height into the measuring request; reading it back from the list box
// proves that the answer arrived.
constexpr UINT MeasuredHeight = 33;

// Records what reaches the form itself.
class TRecordingForm : public TForm {
 public:
  TRecordingForm() : TForm(nullptr, "fParent") {}
  std::vector<unsigned> Seen;

 protected:
  // Each message is noted before it is passed on, so the form still behaves like any other TForm.
  TLResult WndProc(unsigned Msg, TWParam WParam, TLParam LParam) override {
    Seen.push_back(Msg);
    return TForm::WndProc(Msg, WParam, LParam);
  }
};

// A system control of any class that answers the one notification Wanted.
class TProbe : public TStdControl {
 public:
  TProbe(TWinControl* Parent, const char* ClassName, uint32_t Style, unsigned Wanted)
      : TStdControl(Parent, Parent, "Probe"), FWanted(Wanted) {
    // FWanted is already set here, so notifications sent while the window is being created are
    // compared with a valid value.
    CreateControl(ClassName, "x", Style, 0);
  }
  int Count = 0;

 protected:
  bool ReflectedMessage(unsigned Msg, TWParam WParam, TLParam LParam, TLResult& Result) override {
    if (Msg != FWanted) return TStdControl::ReflectedMessage(Msg, WParam, LParam, Result);
    ++Count;
    // 0 serves for WM_COMMAND and WM_NOTIFY. WM_DRAWITEM wants TRUE, and the colour messages want
    // a brush; a stock brush need not be deleted.
    Result = 0;
    if (Msg == WM_MEASUREITEM) reinterpret_cast<MEASUREITEMSTRUCT*>(LParam)->itemHeight = MeasuredHeight;
    if (Msg == WM_DRAWITEM) Result = TRUE;
    if (Msg >= WM_CTLCOLORMSGBOX && Msg <= WM_CTLCOLORSTATIC) Result = reinterpret_cast<TLResult>(GetStockObject(WHITE_BRUSH));
    return true;
  }

 private:
  unsigned FWanted;
};

// UpdateWindow sends WM_PAINT directly instead of leaving it in the queue, so the notifications
// have come by the time this returns.
void Paint(HWND Wnd) {
  InvalidateRect(Wnd, nullptr, TRUE);
  UpdateWindow(Wnd);
}

TEST(Reflection, EachNotificationReachesTheSendingControlInsteadOfItsParent) {
  TestApplication();
  struct Case {
    const char* Class;
    uint32_t Style;
    unsigned Message;
    std::function<void(HWND)> Provoke;
  };
  const std::vector<Case> cases = {
      {"BUTTON", BS_PUSHBUTTON, WM_COMMAND, [](HWND w) { SendMessageA(w, BM_CLICK, 0, 0); }},
      {"BUTTON", BS_OWNERDRAW, WM_DRAWITEM, Paint},
      {"STATIC", SS_LEFT, WM_CTLCOLORSTATIC, Paint},
      {"EDIT", ES_LEFT, WM_CTLCOLOREDIT, Paint},
      {"LISTBOX", LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, WM_MEASUREITEM,
       [](HWND w) { SendMessageA(w, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("item")); }},
      {WC_LISTVIEWA, LVS_REPORT, WM_NOTIFY,
       [](HWND w) {
         // Adding an item makes the list view notify its parent through WM_NOTIFY.
         LVITEMA item{};
         item.mask = LVIF_TEXT;
         item.pszText = const_cast<char*>("item");
         SendMessageA(w, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Class + std::string(" ") + std::to_string(c.Message));
    TRecordingForm form;
    auto* probe = new TProbe(&form, c.Class, WS_VISIBLE | c.Style, c.Message);
    probe->SetBounds(8, 8, 120, 60);
    form.Show();
    // Creating and first showing the control already cause notifications. They are worked off here
    // and the records cleared, so that what is counted below comes from Provoke.
    TestApplication().ProcessMessages();
    form.Seen.clear();
    probe->Count = 0;
    c.Provoke(probe->Handle());
    // Painting may ask more than once, so the exact number is left open. The form, in contrast,
    // must not see the message at all.
    EXPECT_GT(probe->Count, 0);
    EXPECT_EQ(std::count(form.Seen.begin(), form.Seen.end(), c.Message), 0);
    if (c.Message == WM_MEASUREITEM) {
      EXPECT_EQ(SendMessageA(probe->Handle(), LB_GETITEMHEIGHT, 0, 0), LRESULT{MeasuredHeight});
    }
  }
}

}  // namespace

/*
 * Shows message records one after another, each in a modal dialog built in memory, and writes the
 * user's answer back into the message list. Present walks the list; for each record it runs
 * DialogProc, which has Layout create and place the controls when the dialog opens. The two sides
 * share a TDialogState on Present's stack, which DialogProc reaches through the dialog's user
 * data. A button press, the close box or the countdown ends the dialog, and only a button press
 * sets an answer.
 */
#include "windows/uPlainMessageDialog.h"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <string>
#include <vector>

#include "diag/uMessageLevel.h"
#include "toolkit/uHandles.h"

namespace {

// Button n has the id 1000 + n, so the id gives back the index into Record.Buttons. The range
// starts well above IDCANCEL, which the close box and Esc send.
constexpr int FirstButtonId = 1000;
constexpr int TextId = 100;
constexpr UINT_PTR CountdownTimer = 1;
constexpr int Margin = 12;
constexpr int Gap = 8;

struct TDialogState {
  const TIgnore* Record;
  // Stays -1, meaning unanswered, unless a button is pressed; a time-out and the close box both
  // leave it so.
  int32_t Answer = -1;
  int SecondsLeft = 0;
};

// The null for other levels makes Layout leave out the icon and start the text at the left margin.
LPCSTR LevelIcon(TMessageLevel Level) {
  switch (Level) {
    case mlConfirmation: return IDI_QUESTION;
    case mlDebug: return IDI_WINLOGO;
    case mlInformation: return IDI_ASTERISK;
    case mlWarning: return IDI_EXCLAMATION;
    case mlError: return IDI_HAND;
    case mlFatalError: return IDI_APPLICATION;
    default: return nullptr;
  }
}

// An empty dialog in the shell's dialog font; the controls are added when it opens.
std::vector<WORD> DialogTemplate() {
  // The zeroed header gives an item count of 0. The words after it must keep the order menu,
  // class, title, point size, font name; the last two are read because DS_SETFONT is set.
  std::vector<WORD> t(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  auto* dlg = reinterpret_cast<DLGTEMPLATE*>(t.data());
  dlg->style = DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  dlg->cx = 200;
  dlg->cy = 60;
  // From here on dlg must not be used, as push_back may move the buffer.
  t.push_back(0);  // no menu
  t.push_back(0);  // standard class
  t.push_back(0);  // title set later
  t.push_back(8);  // point size
  for (const wchar_t* f = L"MS Shell Dlg"; *f; ++f) t.push_back(static_cast<WORD>(*f));
  t.push_back(0);
  return t;
}

SIZE TextSize(HWND Dialog, const std::string& Text, UINT Format) {
  TWindowDC dc(Dialog);
  // Without the dialog's own font in the device context the text would be measured in another font
  // and the controls would get the wrong size.
  TSelectObject font(dc.Get(), reinterpret_cast<HFONT>(SendMessageA(Dialog, WM_GETFONT, 0, 0)));
  // Text drawn with DT_WORDBREAK wraps at 600 pixels; with DT_SINGLELINE the rectangle takes the
  // width of the one line.
  RECT r{0, 0, 600, 0};
  DrawTextA(dc.Get(), Text.c_str(), static_cast<int>(Text.size()), &r, Format | DT_CALCRECT);
  return {r.right - r.left, r.bottom - r.top};
}

void Layout(HWND Dialog, const TIgnore& Record) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(Dialog, WM_GETFONT, 0, 0));
  SetWindowTextA(Dialog, MessageLevelName(Record.Level).c_str());

  int x = Margin;
  int iconSize = GetSystemMetrics(SM_CXICON);
  if (LPCSTR icon = LevelIcon(Record.Level)) {
    HWND image = CreateWindowExA(0, "STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, x, Margin, iconSize, iconSize,
                                 Dialog, nullptr, nullptr, nullptr);
    SendMessageA(image, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, icon)), 0);
    x += iconSize + Margin;
  }
  std::string text = ReplaceArgs(Record.Text, Record.Args);
  // These flags match how the SS_LEFT and SS_NOPREFIX label draws: wrapped, tabs expanded, an
  // ampersand shown as itself. If they differed, the label could cut off its text.
  SIZE textSize = TextSize(Dialog, text, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  HWND label = CreateWindowExA(0, "STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, x, Margin,
                               textSize.cx, textSize.cy, Dialog, reinterpret_cast<HMENU>(TextId), nullptr, nullptr);
  SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  int buttonHeight = MulDiv(23, HIWORD(GetDialogBaseUnits()), 16);
  std::vector<int> widths;
  int row = 0;
  for (const auto& caption : Record.Buttons) {
    // DT_NOPREFIX is absent here because a button caption's ampersand marks the access key and
    // takes no width.
    int w = std::max<int>(MulDiv(81, LOWORD(GetDialogBaseUnits()), 8), TextSize(Dialog, caption, DT_SINGLELINE).cx + 20);
    widths.push_back(w);
    row += w + Gap;
  }
  int clientWidth = std::max<int>(x + textSize.cx + Margin, row + Margin);
  clientWidth = std::max(clientWidth, 280);
  int top = Margin + std::max<int>(textSize.cy, iconSize) + Margin;
  // row counts a gap after the last button too, so one Gap is added back. Two buttons of 81 give
  // row = 178; in a client width of 280 the first starts at 98 and the second at 187, ending at
  // 268, one Margin from the edge.
  int left = clientWidth - row - Margin + Gap;
  for (size_t n = 0; n < Record.Buttons.size(); ++n) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (n == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND button = CreateWindowExA(0, "BUTTON", Record.Buttons[n].c_str(), style, left, top, widths[n], buttonHeight,
                                  Dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(FirstButtonId + n)), nullptr,
                                  nullptr);
    SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    left += widths[n] + Gap;
  }
  int clientHeight = top + (Record.Buttons.empty() ? 0 : buttonHeight + Margin);

  // The sizes so far are for the client area; the frame and caption are added before the window is
  // centred in the work area.
  RECT r{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&r, GetWindowLongA(Dialog, GWL_STYLE), FALSE, GetWindowLongA(Dialog, GWL_EXSTYLE));
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  int w = r.right - r.left, h = r.bottom - r.top;
  SetWindowPos(Dialog, nullptr, work.left + (work.right - work.left - w) / 2, work.top + (work.bottom - work.top - h) / 2,
               w, h, SWP_NOZORDER);
  if (!Record.Buttons.empty()) {
    SendMessageA(Dialog, DM_SETDEFID, FirstButtonId, 0);
    SetFocus(GetDlgItem(Dialog, FirstButtonId));
  }
}

INT_PTR CALLBACK DialogProc(HWND Dialog, UINT Message, WPARAM WParam, LPARAM LParam) {
  // Null until WM_INITDIALOG has stored the pointer. Some messages arrive earlier, hence the
  // checks of state below.
  auto* state = reinterpret_cast<TDialogState*>(GetWindowLongPtrA(Dialog, DWLP_USER));
  switch (Message) {
    case WM_INITDIALOG:
      state = reinterpret_cast<TDialogState*>(LParam);
      SetWindowLongPtrA(Dialog, DWLP_USER, LParam);
      Layout(Dialog, *state->Record);
      state->SecondsLeft = state->Record->TimeOut;
      if (state->SecondsLeft > 0) SetTimer(Dialog, CountdownTimer, 1000, nullptr);
      return FALSE;  // the focus is set
    case WM_TIMER:
      // With a time-out of 3 the count goes 2, 1, 0 and the third tick closes the dialog. A
      // time-out of 0 or less starts no timer.
      if (WParam == CountdownTimer && state && --state->SecondsLeft <= 0) EndDialog(Dialog, 0);
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(WParam);
      if (state && id >= FirstButtonId && id < FirstButtonId + static_cast<int>(state->Record->Buttons.size())) {
        state->Answer = id - FirstButtonId;
        EndDialog(Dialog, 0);
      } else if (id == IDCANCEL) {
        EndDialog(Dialog, 0);  // the close box leaves the message unanswered
      }
      return TRUE;
    }
    case WM_DESTROY:
      KillTimer(Dialog, CountdownTimer);
      return FALSE;
  }
  return FALSE;
}

}  // namespace

size_t TPlainMessagePresenter::Present(size_t Index) {
  size_t shown = Index;
  Showing = true;
  // The size is read anew on each pass, so messages added while a dialog was open get their turn.
  // The record at Index is shown even if it has an answer; later ones only while theirs is -1.
  for (size_t i = Index; i < MessageList.size(); ++i) {
    if (i != Index && MessageList[i].Answer != -1) continue;
    // A copy: messages raised meanwhile may move the list.
    TIgnore record = MessageList[i];
    if (const char* sound = LevelSoundName(record.Level); *sound)
      PlaySoundA(sound, nullptr, SND_ALIAS | SND_ASYNC | SND_NODEFAULT);
    TDialogState state{&record};
    std::vector<WORD> dialog = DialogTemplate();
    DialogBoxIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<DLGTEMPLATE*>(dialog.data()),
                            GetActiveWindow(), DialogProc, reinterpret_cast<LPARAM>(&state));
    MessageList[i].Answer = state.Answer;
    // Cleared so that the record, if presented again, waits for the user instead of closing by
    // itself.
    MessageList[i].TimeOut = 0;
    shown = i;
  }
  Showing = false;
  return shown;
}

/*
 * Drives a track bar and an up/down control by window messages and keeps no copy of their state:
 * the getters ask the control itself. User actions come back through ReflectedMessage, which turns
 * scroll and notify messages sent to the parent into events and passes the rest to TStdControl.
 */
#include "toolkit/uComCtrls.h"

#include <windows.h>

#include <commctrl.h>  // after windows.h

// Track bar

TTrackBar::TTrackBar(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TStdControl(Owner, Parent, std::move(Name)) {
  FParentBackground = true;
  // Without TBS_ENABLESELRANGE, SetSelection would have no effect.
  CreateControl(TRACKBAR_CLASSA, "", WS_TABSTOP | TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS | TBS_ENABLESELRANGE, 0);
}

int TTrackBar::Min() const { return static_cast<int>(SendMessageW(Handle(), TBM_GETRANGEMIN, 0, 0)); }
int TTrackBar::Max() const { return static_cast<int>(SendMessageW(Handle(), TBM_GETRANGEMAX, 0, 0)); }

void TTrackBar::SetRange(int Min, int Max) {
  // Only the second message redraws, so the bar is painted once for both limits.
  SendMessageW(Handle(), TBM_SETRANGEMIN, FALSE, Min);
  SendMessageW(Handle(), TBM_SETRANGEMAX, TRUE, Max);
}

int TTrackBar::Position() const { return static_cast<int>(SendMessageW(Handle(), TBM_GETPOS, 0, 0)); }
void TTrackBar::SetPosition(int Value) { SendMessageW(Handle(), TBM_SETPOS, TRUE, Value); }
void TTrackBar::SetFrequency(int Value) { SendMessageW(Handle(), TBM_SETTICFREQ, Value, 0); }
void TTrackBar::SetPageSize(int Value) { SendMessageW(Handle(), TBM_SETPAGESIZE, 0, Value); }

void TTrackBar::SetTicks(bool Show) {
  // Both tick bits are cleared before one is set; when nothing changes, the control is not
  // repainted.
  const LONG style = GetWindowLongW(Handle(), GWL_STYLE);
  const LONG wanted = (style & ~(TBS_AUTOTICKS | TBS_NOTICKS)) | (Show ? TBS_AUTOTICKS : TBS_NOTICKS);
  if (wanted == style) return;
  SetWindowLongW(Handle(), GWL_STYLE, wanted);
  InvalidateRect(Handle(), nullptr, TRUE);
}

void TTrackBar::SetSelection(int Start, int End) {
  SendMessageW(Handle(), TBM_SETSELSTART, FALSE, Start);
  SendMessageW(Handle(), TBM_SETSELEND, TRUE, End);
}

bool TTrackBar::ReflectedMessage(unsigned Msg, TWParam WParam, TLParam LParam, TLResult& Result) {
  if (Msg == WM_HSCROLL || Msg == WM_VSCROLL) {
    // The end of a drag or key press moves nothing further.
    if (LOWORD(WParam) != TB_ENDTRACK && OnChange) OnChange(this);
    Result = 0;
    return true;
  }
  return TStdControl::ReflectedMessage(Msg, WParam, LParam, Result);
}

// Up/down

TUpDown::TUpDown(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TStdControl(Owner, Parent, std::move(Name)) {
  CreateControl(UPDOWN_CLASSA, "", 0, 0);
  // A rising range, so that the up arrow asks for a positive step; the
  // position stays in its middle because every step is refused below.
  SendMessageW(Handle(), UDM_SETRANGE32, 0, 100);
  SendMessageW(Handle(), UDM_SETPOS32, 0, 50);
}

bool TUpDown::ReflectedMessage(unsigned Msg, TWParam WParam, TLParam LParam, TLResult& Result) {
  if (Msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(LParam)->code == UDN_DELTAPOS) {
    // The size of the step is ignored: a delta of 1 or of 5 raises one OnUpClick, a negative one
    // OnDownClick.
    const int delta = reinterpret_cast<NMUPDOWN*>(LParam)->iDelta;
    const TNotifyEvent& event = delta > 0 ? OnUpClick : OnDownClick;
    if (delta != 0 && event) event(this);
    // A nonzero answer to UDN_DELTAPOS refuses the step, so the position stays at 50 and never
    // reaches an end of the range.
    Result = TRUE;
    return true;
  }
  // Answered here so that the parent does not handle the arrows' scroll messages itself.
  if (Msg == WM_HSCROLL || Msg == WM_VSCROLL) {
    Result = 0;
    return true;
  }
  return TStdControl::ReflectedMessage(Msg, WParam, LParam, Result);
}

/*
 * Shows queued messages from MessageList in a modal window, collects the answers and closes by
 * itself when a message's time runs out. TMessageWindowPresenter::Present makes one window per
 * showing and ShowRecord runs it; FillAndLayOut sizes the window for the record at CurrentIndex.
 * An answer is written into the record itself, and AnswerGiven then moves on to the next
 * unanswered message that arrived meanwhile or ends the showing. Timer1 drives the countdown
 * through StartTick and NowTick. Holding Shift switches two buttons to stronger meanings.
 */
#include "windows/fMsgDlg.h"

#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <memory>

#include "bitmap/uColors.h"
#include "config/uSound.h"
#include "diag/uMessageLevel.h"
#include "kit/uDButton.h"
#include "kit/uDEdit.h"
#include "kit/uDLabel.h"
#include "kit/uDTimer.h"
#include "kit/uDWinControl.h"
#include "parser/uDParser.h"
#include "platform/uClock.h"
#include "platform/uLocale.h"
#include "text/uOutputFormat.h"
#include "text/uStrings.h"
#include "text/uTranslate.h"
#include "toolkit/uApplication.h"
#include "toolkit/uCanvas.h"
#include "toolkit/uMonitor.h"
#include "toolkit/uRichEdit.h"
#include "toolkit/uStdCtrls.h"
#include "toolkit/uThread.h"

namespace {

// Set only while ShowRecord has a message up, so a null pointer means that no message window is
// open.
TfMsgDlg* OpenWindow = nullptr;

// The countdown's clock, shared by every showing: when it last restarted and
// the last reading of the timer.
uint64_t StartTick = 0;
uint64_t NowTick = 0;

// Design sizes (96 dpi).
constexpr int MemoLeft = 160, MemoTop = 48;
constexpr int ButtonHeight = 23, MinButtonWidth = 81, ButtonGap = 8;
// Answer buttons follow the pager, the edits and the two window buttons in
// the tab order.
constexpr int FirstAnswerTabOrder = 4;

// A level without a case gives null, and PaintBevelAndIcon then draws no icon.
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

// Sets the client size in screen pixels, keeping the window's place.
void SetClientPixels(HWND Wnd, int Width, int Height) {
  // AdjustWindowRectEx widens the rectangle by the frame on all sides, which makes left and top
  // negative; the outer size is therefore the difference of the edges.
  RECT r{0, 0, Width, Height};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(Wnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(Wnd, GWL_EXSTYLE)));
  SetWindowPos(Wnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The width of a line of the display text, its arguments measured bold as
// the memo draws them.
int LineWidth(TCanvas& Canvas, const TDisplayText& Shown, size_t Begin, size_t End) {
  int width = 0;
  size_t at = Begin;
  // Measures from at up to To in one style and moves at there. A stretch that is empty or already
  // behind is skipped, so a run starting right at the line's begin needs no special case.
  auto measure = [&](size_t To, bool Bold) {
    if (To <= at) return;
    Canvas.Font.Style = Bold ? fsBold : 0;
    width += Canvas.TextWidth(std::string_view(Shown.Text).substr(at, To - at));
    at = To;
  };
  // The runs must come in ascending order, because at only moves forward. A run that crosses the
  // line's end is cut to it: for a line from 10 to 30 and a run at 25 of length 10, 10 to 25 is
  // measured plain and 25 to 30 bold.
  for (const TArgumentRun& run : Shown.Runs) {
    if (run.Start + run.Length <= Begin || run.Start >= End) continue;
    measure(std::max(run.Start, Begin), false);
    measure(std::min(run.Start + run.Length, End), true);
  }
  measure(End, false);
  Canvas.Font.Style = 0;
  return width;
}

}  // namespace

// Negative time counts as 0 and fractions of a second are dropped. The hours appear only when
// there are some: with ":" as separator 65000 gives 1:05 and 3725000 gives 1:02:05.
std::string TimeLeftText(int64_t Milliseconds) {
  const int64_t seconds = std::max<int64_t>(Milliseconds, 0) / 1000;
  const std::string& sep = LocaleSettings.TimeSeparator;
  const int64_t hours = seconds / 3600, minutes = seconds / 60 % 60;
  auto twoDigits = [](int64_t v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
  std::string text = hours ? std::to_string(hours) + sep + twoDigits(minutes) : std::to_string(minutes);
  return text + sep + twoDigits(seconds % 60);
}

TfMsgDlg* MessageWindow() { return OpenWindow; }

TfMsgDlg::TfMsgDlg(TComponent* Owner) : TDForm(Owner, "fMsgDlg") {
  SetBorderStyle(TBorderStyle::bsDialog);
  SetBorderIcons(biSystemMenu);
  // Centred on the work area: a message may come before any other window.
  SetPosition(poScreenCenter);
  SetClientSize(439, 135);

  LabelMessage = new TDLabel(this, this, "LabelMessage", Translate("Message"));
  LabelMessage->SetDesignBounds(16, 7, 129, 19);
  ButtonLeft = new TDButton(this, this, "ButtonLeft", "Left");
  ButtonLeft->SetDesignBounds(16, 32, 19, 19);
  // ButtonPageClick serves both arrows and reads the direction from the Tag: 0 goes back, anything
  // else forward.
  ButtonLeft->Tag = 0;
  EditIndex = new TDEdit(this, this, "EditIndex");
  EditIndex->SetDesignBounds(40, 32, 37, 21);
  ButtonRight = new TDButton(this, this, "ButtonRight", "Right");
  ButtonRight->SetDesignBounds(80, 32, 19, 19);
  ButtonRight->Tag = 1;
  LabelX = new TLabel(this, this, "LabelX", "/");
  LabelX->SetDesignBounds(102, 35, 8, 13);
  PanelCount = new TDEdit(this, this, "PanelCount");
  PanelCount->SetDesignBounds(112, 32, 33, 21);
  PanelCount->SetReadOnly(true);
  ButtonExit = new TDButton(this, this, "ButtonExit", Translate("&Close Program"));
  ButtonExit->SetDesignBounds(16, 64, 129, 23);
  ButtonAll = new TDButton(this, this, "ButtonAll", Translate("&Use Answer for All"));
  ButtonAll->SetDesignBounds(8, 103, 145, 23);
  ButtonAll->AutoChange = true;
  LabelTimeLeft = new TDLabel(this, this, "LabelTimeLeft", Translate("Time to Close:"));
  LabelTimeLeft->SetDesignBounds(200, 8, 73, 17);
  PanelTimeLeft = new TDLabel(this, this, "PanelTimeLeft");
  PanelTimeLeft->SetDesignBounds(200, 24, 73, 17);
  PanelTimeLeft->SetAlignment(taRightJustify);
  LabelCreated = new TDLabel(this, this, "LabelCreated", Translate("Created:"));
  LabelCreated->SetDesignBounds(280, 8, 153, 17);
  PanelCreated = new TDLabel(this, this, "PanelCreated");
  PanelCreated->SetDesignBounds(280, 24, 153, 17);
  PanelCreated->SetAlignment(taRightJustify);
  MemoMsg = new TRichEdit(this, this, "MemoMsg");
  MemoMsg->SetDesignBounds(MemoLeft, MemoTop, 273, 45);
  for (TDLabel* label : {LabelMessage, LabelTimeLeft, PanelTimeLeft, LabelCreated, PanelCreated})
    label->SetFontShadow(1);
  for (TStdControl* control : std::initializer_list<TStdControl*>{LabelX, EditIndex, PanelCount, MemoMsg})
    control->SetFont(MessageFont());

  Timer1 = new TDTimer(this, "Timer1");
  Timer1->SetInterval(1000);
  Timer1->SetEnabled(false);
  Timer1->OnTimer = [this](TComponent*) { Timer1Timer(); };

  ButtonLeft->OnClick = [this](TComponent* Sender) { ButtonPageClick(Sender); };
  ButtonRight->OnClick = ButtonLeft->OnClick;
  EditIndex->OnChange = [this](TComponent*) { EditIndexChange(); };
  ButtonExit->OnClick = [this](TComponent*) { ButtonExitClick(); };
  // Stopping the timer stops the automatic close for the rest of this showing, even for messages
  // that follow in it; only ShowRecord starts the timer. A click on the window's own surface
  // instead clears the time-out of the one record.
  LabelTimeLeft->OnClick = [this](TComponent*) { Timer1->SetEnabled(false); };
  PanelTimeLeft->OnClick = LabelTimeLeft->OnClick;
  OnHide = [this](TComponent*) { Timer1->SetEnabled(false); };
  OnShow = [this](TComponent*) {
    // Before the window shows: the first answer button, while it can be answered.
    if (!Record().Buttons.empty() && Buttons[0]->Enabled()) Buttons[0]->SetFocus();
  };
  OnPaint = [this](TDForm*, HDC DC) { PaintBevelAndIcon(DC); };

  // Keys and mouse moves go to the control that has the focus or lies under the pointer, not to
  // the form, so each window control has to pass them on. Answer buttons made later are hooked up
  // in AnswerButton.
  ForwardInput(this);
  for (TComponent* component : Components())
    if (auto* control = dynamic_cast<TWinControl*>(component)) ForwardInput(control);
}

TfMsgDlg::~TfMsgDlg() {
  if (OpenWindow == this) OpenWindow = nullptr;
}

void TfMsgDlg::ForwardInput(TWinControl* Control) {
  Control->OnKeyDown = [this](TWinControl*, unsigned& Key, unsigned) { FormKeyDown(Key); };
  Control->OnKeyUp = [this](TWinControl*, unsigned& Key, unsigned) { FormKeyUp(Key); };
  Control->OnMouseMove = [this](TWinControl*, unsigned, int, int) { FormMouseMove(); };
}

// Returns only when the window has been answered, closed or timed out. The clock is reset before
// the first UpdateTimeDisplay, so that the countdown starts from the full time and not from what
// an earlier showing left in the shared ticks. An index outside the list shows nothing.
void TfMsgDlg::ShowRecord(size_t Index) {
  if (Index >= MessageList.size()) return;
  OpenWindow = this;
  StartTick = NowTick = TickCount();
  CurrentIndex = FNewestShown = Index;
  ShowCurrent();
  UpdateTimeDisplay();
  Timer1->SetEnabled(true);
  ShowModal();
  OpenWindow = nullptr;
}

void TfMsgDlg::ShowCurrent() {
  // Keeps EditIndexChange from taking the number just written for user input and laying the window
  // out a second time.
  FEditing = true;
  EditIndex->SetText(NumToStr(static_cast<int32_t>(CurrentIndex + 1), 2));
  FEditing = false;
  FillAndLayOut();
}

// Runs in a fixed order, since each step needs the one before: the captions settle the memo's left
// edge, the text and the buttons settle the width, wrapping at that width gives the height, and
// only then do the window and the button row get their final places.
void TfMsgDlg::FillAndLayOut() {
  const TMessageRecord& record = Record();
  PanelCount->SetText(NumToStr(static_cast<int32_t>(MessageList.size()), 2));
  const TDateTimeParts created = DecodeDateTime(record.Created);
  PanelCreated->SetCaption(LocaleDateTimeText(created).value_or(DateTimeText(0, 2, record.Created)));
  SetCaption(Translate(MessageLevelName(record.Level)));
  Invalidate();  // the level's icon and the panel's frame

  TCanvas canvas;
  canvas.Font.AssignHandle(MessageFont());
  LayOutCaptions(canvas);

  // Width: the creation time's right edge, every line of the text, the buttons.
  const std::string format = StartsWith("Error Code", record.Text) ? record.Text : Translate(record.Text);
  const TDisplayText shown = DisplayText(format, record.Args);
  const int memoLeft = MemoMsg->BoundsRect().Left;
  int width = PanelCreated->BoundsRect().Right + ScaleToScreen(8);
  // The inclusive bound lets an empty text pass once; after the last line begin is one past the
  // size, which ends the loop. A carriage return before the line break is left out of the measured
  // width.
  for (size_t begin = 0; begin <= shown.Text.size();) {
    size_t end = shown.Text.find('\n', begin);
    if (end == std::string::npos) end = shown.Text.size();
    size_t visibleEnd = end > begin && shown.Text[end - 1] == '\r' ? end - 1 : end;
    width = std::max(width, LineWidth(canvas, shown, begin, visibleEnd) + memoLeft + ScaleToScreen(12));
    begin = end + 1;
  }

  int rowWidth = 0;
  for (size_t n = 0; n < record.Buttons.size(); ++n) {
    TDButton* button = AnswerButton(n);
    const std::string caption = Translate(record.Buttons[n]);
    button->SetCaption(caption);
    const int w = std::max(ScaleToScreen(MinButtonWidth), canvas.TextWidth(caption) + ScaleToScreen(10));
    button->SetBounds(0, 0, w, ScaleToScreen(ButtonHeight));
    // An answer of -1 means still open. When the user pages back to an answered message, the
    // chosen button is shown pressed and all of its answers are disabled, because the answer has
    // already been given.
    button->SetDown(static_cast<int32_t>(n) == record.Answer);
    button->SetEnabled(record.Answer == -1);
    rowWidth += w + ScaleToScreen(ButtonGap);
  }
  // Buttons are kept for reuse while paging, so those left over from a message with more answers
  // have to be hidden.
  for (size_t n = record.Buttons.size(); n < Buttons.size(); ++n) Buttons[n]->SetVisible(false);
  // The first answer is the default and the last one the cancel button; a single answer is both.
  SetDefaultButton(record.Buttons.empty() ? nullptr : Buttons[0]);
  SetCancelButton(record.Buttons.empty() ? nullptr : Buttons[record.Buttons.size() - 1]);
  const int buttonsRight = memoLeft + rowWidth;

  // A long line wraps: the window keeps to a readable part of the work
  // area, and never less than its panels and buttons need.
  RECT window{}, client{};
  GetWindowRect(Handle(), &window);
  GetClientRect(Handle(), &client);
  const int frameWidth = (window.right - window.left) - client.right;
  const int frameHeight = (window.bottom - window.top) - client.bottom;
  const TRect work = WorkAreaOf(Handle());
  const int leastWidth = std::max(PanelCreated->BoundsRect().Right + ScaleToScreen(8), buttonsRight);
  // Example: with a work area 1600 wide and a frame of 20 the limit is min(1560, 1200) = 1200, so
  // a line needing 2000 wraps. The least width wins over this limit, so panels and buttons are not
  // cut off.
  const int widest = std::max(leastWidth, std::min(work.Width() - 2 * frameWidth, work.Width() * 3 / 4));
  width = std::min(std::max(width, buttonsRight), widest);

  // Height: the lines as the memo wraps them, at least 3, and no taller
  // than the work area allows.
  const int lineHeight = canvas.TextHeight("W");
  MemoMsg->SetVerticalScrollBar(false);
  // A provisional height, but already the width to wrap at: the line count below is only right
  // once the memo has this width and its text.
  MemoMsg->SetBounds(memoLeft, ScaleToScreen(MemoTop), width - memoLeft - 2, lineHeight * 3 + 6);
  FillMemo(shown);
  const int lines = static_cast<int>(SendMessageW(MemoMsg->Handle(), EM_GETLINECOUNT, 0, 0));
  // One line is kept spare: 5 wrapped lines of 16 pixels give 6 * 16 + 6 = 102, and a single line
  // still gets three lines, 54.
  int height = std::max(lines + 1, 3) * lineHeight + 6;
  bool scroll = false;
  if (lineHeight > 0) {
    // The division rounds down to whole lines, so that no line is cut in half at the memo's lower
    // edge.
    const int most = lineHeight * ((work.Height() - 2 * frameHeight - 128) / lineHeight) + 6;
    if (most < height) {
      height = most;
      scroll = true;
      // The scroll bar takes room from the text, so the window grows a little to make up for it,
      // as far as the work area allows.
      width = std::min(width + ScaleToScreen(20), std::max(widest, work.Width() - 2 * frameWidth));
    }
  }

  MemoMsg->SetBounds(memoLeft, ScaleToScreen(MemoTop), width - memoLeft - 2, height);
  MemoMsg->SetVerticalScrollBar(scroll);
  // From here on height is the top of the button row in client coordinates: the memo's top, the
  // memo and a gap.
  height += ScaleToScreen(MemoTop) + ScaleToScreen(8);
  SetClientPixels(Handle(), width, height + ScaleToScreen(31));
  // The resize kept the upper left corner, so a window that grew may now reach past the right or
  // lower edge.
  KeepInWorkArea();

  ButtonAll->SetDown(record.UseForAll != 0);
  ButtonAll->SetEnabled(record.Answer == -1);
  TRect all = ButtonAll->BoundsRect();
  ButtonAll->SetBounds(all.Left, height, all.Width(), all.Height());
  // The row is aligned to the right. rowWidth counts a gap after each button, so the last one ends
  // one gap short of the window's edge.
  int x = width - rowWidth;
  for (size_t n = 0; n < record.Buttons.size(); ++n) {
    TRect b = Buttons[n]->BoundsRect();
    Buttons[n]->SetBounds(x, height, b.Width(), b.Height());
    Buttons[n]->SetVisible(true);
    x += b.Width() + ScaleToScreen(ButtonGap);
  }
}

void TfMsgDlg::LayOutCaptions(TCanvas& Canvas) {
  // Each caption as wide as its text in the translation on screen, and at
  // least its design width; the memo and the labels right of the panel move
  // with it.
  auto textWidth = [&](std::initializer_list<std::string> Captions) {
    int widest = 0;
    for (const std::string& caption : Captions) {
      std::string text = Translate(caption);
      // The accelerator mark is not drawn as a character and must not add to the width.
      std::erase(text, '&');
      widest = std::max(widest, Canvas.TextWidth(text));
    }
    return widest;
  };
  const int padding = ScaleToScreen(16);
  // Both captions that Shift can put on a button are measured, so SetShiftCaptions can swap them
  // without a new layout.
  FPanelWidth =
      std::max({ScaleToScreen(145), textWidth({"Use Answer for All", "Never Show"}) + padding,
                textWidth({"Close Program", "Terminate"}) + 2 * padding, textWidth({"Message"}) + 2 * padding});
  const int panelLeft = ScaleToScreen(8), inner = ScaleToScreen(16);
  const int innerWidth = panelLeft + FPanelWidth - inner - ScaleToScreen(8);
  LabelMessage->SetBounds(inner, ScaleToScreen(7), innerWidth, ScaleToScreen(19));
  ButtonExit->SetBounds(inner, ScaleToScreen(64), innerWidth, ScaleToScreen(23));
  ButtonAll->SetBounds(panelLeft, ButtonAll->BoundsRect().Top, FPanelWidth, ScaleToScreen(23));

  const int memoLeft = panelLeft + FPanelWidth + ScaleToScreen(7);
  const int labelHeight = ScaleToScreen(17), shadow = ScaleToScreen(4);
  const int timeLeft = memoLeft + ScaleToScreen(40);
  const int timeWidth = std::max({ScaleToScreen(73), textWidth({"Time to Close:"}) + shadow,
                                  Canvas.TextWidth(TimeLeftText(59 * 60 * 1000)) + shadow});
  LabelTimeLeft->SetBounds(timeLeft, ScaleToScreen(8), timeWidth, labelHeight);
  PanelTimeLeft->SetBounds(timeLeft, ScaleToScreen(24), timeWidth, labelHeight);
  const int createdLeft = timeLeft + timeWidth + ScaleToScreen(7);
  // Measures the caption the label holds now, so FillAndLayOut has to set the creation time before
  // it calls this.
  const int createdWidth = std::max(
      {ScaleToScreen(153), textWidth({"Created:"}) + shadow, Canvas.TextWidth(PanelCreated->Caption()) + shadow});
  LabelCreated->SetBounds(createdLeft, ScaleToScreen(8), createdWidth, labelHeight);
  PanelCreated->SetBounds(createdLeft, ScaleToScreen(24), createdWidth, labelHeight);
  const TRect memo = MemoMsg->BoundsRect();
  MemoMsg->SetBounds(memoLeft, memo.Top, memo.Width(), memo.Height());
}

void TfMsgDlg::KeepInWorkArea() {
  const TRect work = WorkAreaOf(Handle());
  RECT r{};
  GetWindowRect(Handle(), &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  // The outer max decides when the window is larger than the work area: its left and top edges
  // stay visible and the overhang goes right and down. In an area from 0 to 1000 a window 600 wide
  // at 700 moves to 400.
  const int left = std::max<int>(work.Left, std::min<int>(r.left, work.Right - width));
  const int top = std::max<int>(work.Top, std::min<int>(r.top, work.Bottom - height));
  if (left != r.left || top != r.top)
    SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Creates the missing buttons up to N and returns that one. A button's Tag equals its place in
// Buttons, and AnswerButtonClick stores it as the answer, so the order of the list must not
// change.
TDButton* TfMsgDlg::AnswerButton(size_t N) {
  while (Buttons.size() <= N) {
    const size_t n = Buttons.size();
    auto* button = new TDButton(this, this, "Button" + std::to_string(n), "");
    button->Tag = static_cast<intptr_t>(n);
    button->OnClick = [this](TComponent* Sender) { AnswerButtonClick(Sender); };
    ForwardInput(button);
    // The tab order follows creation: the answer buttons come after the
    // window's own controls.
    SetWindowPos(button->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Buttons.push_back(button);
  }
  return Buttons[N];
}

void TfMsgDlg::FillMemo(const TDisplayText& Shown) {
  MemoMsg->SetText(Shown.Text);
  // Positions count a line break as one character, as the memo does.
  auto position = [&](size_t At) {
    // Example: in "a\r\nb" the b has index 3 and one carriage return before it, so its position is
    // 2.
    return static_cast<int>(At - std::count(Shown.Text.begin(), Shown.Text.begin() + static_cast<long>(At), '\r'));
  };
  const TColor text = ColorToRGB(clWindowText);
  for (const TArgumentRun& run : Shown.Runs)
    MemoMsg->SetRunStyle(position(run.Start), static_cast<int>(run.Length), true,
                         MixColors(text, Spectrum(static_cast<int>(run.Argument * 128 % 1530))));
}

void TfMsgDlg::PaintBevelAndIcon(HDC DC) {
  RECT bevel{ScaleToScreen(8), ScaleToScreen(4), ScaleToScreen(8) + FPanelWidth, ScaleToScreen(4 + 93)};
  DrawEdge(DC, &bevel, BDR_SUNKENOUTER, BF_RECT);
  // Record needs a valid index; without one only the panel's frame is drawn.
  if (CurrentIndex >= MessageList.size()) return;
  if (LPCSTR icon = LevelIcon(Record().Level))
    DrawIconEx(DC, MemoMsg->BoundsRect().Left, ScaleToScreen(8), LoadIconA(nullptr, icon), ScaleToScreen(32),
               ScaleToScreen(32), 0, nullptr, DI_NORMAL);
}

void TfMsgDlg::UpdateTimeDisplay() {
  const TMessageRecord& record = Record();
  // A time-out of 0 means that the message waits without limit, and the countdown stays blank.
  if (record.TimeOut == 0) {
    PanelTimeLeft->SetCaption("");
    return;
  }
  // The extra millisecond makes the display count the running second: a time-out of 10 starts at
  // 9999, shown as 0:09, and the last second reads 0:00.
  const int64_t left = int64_t{record.TimeOut} * 1000 - static_cast<int64_t>(NowTick - StartTick) - 1;
  PanelTimeLeft->SetCaption(TimeLeftText(left));
}

void TfMsgDlg::SetShiftCaptions() {
  ButtonAll->SetCaption(Translate(ShiftMode ? "Never Show" : "Use Answer for All"));
  ButtonExit->SetCaption(Translate(ShiftMode ? "Terminate" : "Close Program"));
}

void TfMsgDlg::FormKeyDown(unsigned& Key) {
  // A held key repeats its key-down message; testing ShiftMode first sets the captions only once.
  if (ShiftMode || Key != VK_SHIFT) return;
  ShiftMode = true;
  SetShiftCaptions();
}

void TfMsgDlg::FormKeyUp(unsigned& Key) {
  if (!ShiftMode || Key != VK_SHIFT) return;
  ShiftMode = false;
  SetShiftCaptions();
}

void TfMsgDlg::FormMouseMove() {
  // Starts the countdown afresh, so a message does not close while the user is moving the mouse
  // over it. Taking NowTick, the last timer reading, makes the elapsed time exactly 0 for the
  // display.
  StartTick = NowTick;
  UpdateTimeDisplay();
}

void TfMsgDlg::Timer1Timer() {
  NowTick = TickCount();
  UpdateTimeDisplay();
  const TMessageRecord& record = Record();
  // With StartTick 5000 and a time-out of 10 the window closes at the first timer reading above
  // 15000. The record's answer is left at -1, which is how an unanswered message can be told
  // apart.
  if (record.TimeOut != 0 && StartTick + uint64_t{record.TimeOut} * 1000 < NowTick) Close();
}

// Paging stops at both ends of the list without wrapping. FNewestShown stays as it is, so looking
// back at old messages does not affect which ones AnswerGiven brings up next.
void TfMsgDlg::ButtonPageClick(TComponent* Sender) {
  if (Sender->Tag != 0) {
    if (CurrentIndex + 1 < MessageList.size()) ++CurrentIndex;
  } else if (CurrentIndex > 0) {
    --CurrentIndex;
  }
  ShowCurrent();
}

void TfMsgDlg::EditIndexChange() {
  if (FEditing) return;
  // Text the evaluator rejects (an empty field while retyping) leaves the
  // message on screen as it is.
  TParserMessages messages;
  const int32_t count = static_cast<int32_t>(MessageList.size());
  const int32_t number =
      EvalInteger(EditIndex->Text(), true, 1, static_cast<int32_t>(CurrentIndex + 1), count, 1, &messages);
  // Messages below mlError do not stop the jump; only an error leaves the current message in
  // place.
  for (size_t i = 0; i < messages.Count(); ++i)
    if (messages[i].Level >= mlError) return;
  // The field counts from 1, the list from 0.
  CurrentIndex = static_cast<size_t>(number - 1);
  FillAndLayOut();  // the field keeps what is being typed, and its caret
}

void TfMsgDlg::ButtonExitClick() {
  if (!Application || ShiftMode) {
    // Terminate: at once, without the shutdown.
    TerminateProcess(GetCurrentProcess(), 1);
    return;
  }
  // The normal shutdown; a message of the start, before the main window
  // exists, ends the start as soon as it can.
  if (TForm* main = Application->MainForm())
    main->Close();
  else
    Application->Terminate();
}

void TfMsgDlg::AnswerButtonClick(TComponent* Sender) {
  // The answer goes in before AnswerGiven runs, and the layout treats the record as answered from
  // then on.
  Record().Answer = static_cast<int32_t>(Sender->Tag);
  AnswerGiven();
}

void TfMsgDlg::AnswerGiven() {
  TMessageRecord& record = Record();
  if (ButtonAll->Down()) {
    // UseForAll is 0 for this message alone, 1 for all and 2 when Shift made the button read
    // "Never Show". AnswerMode takes the value only when the button is down, so an ordinary answer
    // leaves an earlier mode standing.
    record.UseForAll = ShiftMode ? 2 : 1;
    AnswerMode = record.UseForAll;
  } else {
    record.UseForAll = 0;
  }
  // An answered message must no longer run out, or paging back to it would let the timer close the
  // window.
  record.TimeOut = 0;
  // Messages queued while the window was open come up next. Earlier ones
  // that closed unanswered had their showing; their callers have gone on.
  for (size_t i = FNewestShown + 1; i < MessageList.size(); ++i) {
    if (MessageList[i].Answer != -1) continue;
    // Moving FNewestShown along makes the next search start behind this message, and Present
    // returns it to report how far this showing got.
    CurrentIndex = FNewestShown = i;
    StartTick = NowTick = TickCount();
    ShowCurrent();
    UpdateTimeDisplay();
    return;
  }
  // Only ends ShowModal. The result itself is not read by ShowRecord; the answer is in the record.
  ModalResult = mrCancel;
}

TLResult TfMsgDlg::WndProc(unsigned Msg, TWParam WParam, TLParam LParam) {
  // The index is tested before Record is used, and the click is still handed on to the form
  // afterwards.
  if (Msg == WM_LBUTTONDOWN && CurrentIndex < MessageList.size()) {
    // A click on the window keeps this message open.
    Record().TimeOut = 0;
    UpdateTimeDisplay();
  }
  return TDForm::WndProc(Msg, WParam, LParam);
}

// The presenter

bool TMessageWindowPresenter::Visible() const { return OpenWindow != nullptr; }

// Blocks until the showing ends and returns the index of the newest message it brought up, which
// can be later than Index. Index must lie within the list, because the level is read before
// ShowRecord checks it. A level with an empty sound name stays silent.
size_t TMessageWindowPresenter::Present(size_t Index) {
  if (const char* sound = LevelSoundName(MessageList[Index].Level); *sound) PlayWindowsSound(WindowsSoundIndex(sound));
  // One window per showing. Without an owner it never becomes the main form
  // when a message comes before the main window exists.
  auto window = std::make_unique<TfMsgDlg>(nullptr);
  window->ShowRecord(Index);
  return window->NewestShown();
}

bool TMessageWindowPresenter::RunOnOwnThread(const std::function<void()>& Work) {
  // False means that Work has not been run and the caller has to go on by itself: it is already on
  // the main thread, or there is no application to hand the work to.
  if (!Application || Application->IsMainThread()) return false;
  // Windows are the main thread's: the question waits there, and an
  // application that is gone leaves it unanswered.
  Synchronize(Work);
  return true;
}

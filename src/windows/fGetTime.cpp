/*
 * Asks for a duration in milliseconds, typed as text or put together from hour, minute, second and
 * millisecond rows. Opened fits the four track bars to the range, ShowNow splits NowValue over the
 * rows, and TrackBarChange adds the four positions up again. The up/down controls step NowValue
 * directly, each by the amount in its Tag. GetDuration carries 32-bit values in and out, while the
 * arithmetic between runs in 64 bits.
 */
#include "windows/fGetTime.h"

#include <algorithm>

#include "kit/uDEdit.h"
#include "kit/uDLabel.h"
#include "parser/uDParser.h"
#include "text/uOutputFormat.h"
#include "toolkit/uComCtrls.h"

namespace {

TfGetTime* Window = nullptr;

constexpr int64_t Hour = 3600000, Minute = 60000, Second = 1000;

int Part(int64_t N) { return static_cast<int>(std::clamp<int64_t>(N, INT32_MIN, INT32_MAX)); }

}  // namespace

TfGetTime& GetTimeWindow() { return ValueDialog(Window); }

TfGetTime::TfGetTime(TComponent* Owner) : TfValueDlg(Owner, "fGetTime") {
  SetClientSize(362, 283);
  EditInput->SetDesignBounds(8, 8, 346, 21);
  PlaceJumpButtons(8, 34, 99);
  EditError->SetDesignBounds(8, 58, 346, 36);
  struct TRow {
    const char* Letter;
    // References to the window's own pointer fields, so the loop below both creates the controls
    // and stores them in their members.
    TTrackBar*& TrackBar;
    TDLabel*& Label;
    TUpDown*& Spin;
    int64_t Step;
  };
  const std::array<TRow, 4> rows{{{"H", TrackBarH, LabelH, SpinButtonH, Hour},
                                  {"M", TrackBarM, LabelM, SpinButtonM, Minute},
                                  {"S", TrackBarS, LabelS, SpinButtonS, Second},
                                  {"D", TrackBarD, LabelD, SpinButtonD, 100}}};
  int top = 100;
  for (const TRow& row : rows) {
    const std::string letter = row.Letter;
    auto* name = new TDLabel(this, this, "LabelName" + letter, letter);
    name->SetDesignBounds(8, top + 6, 16, 17);
    row.TrackBar = new TTrackBar(this, this, "TrackBar" + letter);
    row.TrackBar->SetDesignBounds(26, top, 256, 28);
    row.TrackBar->OnChange = [this](TComponent*) { TrackBarChange(); };
    row.Label = new TDLabel(this, this, "Label" + letter);
    row.Label->SetDesignBounds(284, top + 6, 46, 17);
    row.Label->SetAlignment(taRightJustify);
    row.Spin = new TUpDown(this, this, "SpinButton" + letter);
    row.Spin->SetDesignBounds(334, top + 3, 18, 22);
    row.Spin->Tag = static_cast<intptr_t>(row.Step);
    // A step past the range lands on its end instead of being refused: with NowValue 4500 and
    // MaxValue 5000 the S row's arrow up gives 5000.
    row.Spin->OnUpClick = [this](TComponent* Sender) { SetNow(std::min(NowValue + Sender->Tag, MaxValue)); };
    row.Spin->OnDownClick = [this](TComponent* Sender) { SetNow(std::max(NowValue - Sender->Tag, MinValue)); };
    top += 36;
  }
  Finish();
}

TfGetTime::~TfGetTime() {
  if (Window == this) Window = nullptr;
}

void TfGetTime::Opened() {
  TrackBarH->SetRange(Part(MinValue / Hour), Part(MaxValue / Hour));
  TrackBarH->SetTicks(MaxValue / Hour - MinValue / Hour < 113);
  // A range that ends below one hour narrows this bar to the minutes that can occur: 90000 to
  // 600000 gives 1 to 10. From an hour upwards the minutes wrap, so the bar needs all of 0 to 59.
  // Seconds and milliseconds follow the same pattern.
  if (MaxValue < Hour) TrackBarM->SetRange(Part(MinValue / Minute), Part(MaxValue / Minute));
  else TrackBarM->SetRange(0, 59);
  if (MaxValue < Minute) TrackBarS->SetRange(Part(MinValue / Second), Part(MaxValue / Second));
  else TrackBarS->SetRange(0, 59);
  if (MaxValue < Second) TrackBarD->SetRange(Part(MinValue), Part(MaxValue));
  else TrackBarD->SetRange(0, 1000);
  for (TTrackBar* trackBar : TrackBars()) trackBar->SetFrequency(TickFrequency(trackBar->Max() - trackBar->Min()));
}

void TfGetTime::ShowNow() {
  // Example: 5025250 splits into 1 hour, 83 % 60 = 23 minutes, 5025 % 60 = 45 seconds and 250
  // milliseconds.
  const std::array<int64_t, 4> parts{NowValue / Hour, NowValue / Minute % 60, NowValue / Second % 60,
                                     NowValue % Second};
  const std::array<TDLabel*, 4> labels{LabelH, LabelM, LabelS, LabelD};
  for (size_t i = 0; i < parts.size(); ++i) {
    // The labels follow even during a drag, but the bars don't: a D bar pulled to 1000 would
    // otherwise jump to 0 and push S up by one.
    if (!FFromTrackBar) TrackBars()[i]->SetPosition(Part(parts[i]));
    labels[i]->SetCaption(NumToStr(parts[i], 0, 0));
  }
}

std::string TfGetTime::NowText() const { return DurationText(MaxValue < Hour ? 2 : 1, -3, false, 2, NowValue); }

int64_t TfGetTime::ReadValue(const std::string& Text) {
  // The reader works on unsigned 32-bit milliseconds.
  return EvalDuration(Text, true, &Messages, static_cast<uint32_t>(MinValue), static_cast<uint32_t>(MaxValue));
}

void TfGetTime::TrackBarChange() {
  const int64_t total = TrackBarH->Position() * Hour + TrackBarM->Position() * Minute +
                        TrackBarS->Position() * Second + TrackBarD->Position();
  FFromTrackBar = true;
  // The sum of the bars can leave the range, for example with the hours at their maximum and
  // minutes added, so it is clamped before it becomes the value.
  SetNow(std::clamp(total, MinValue, MaxValue));
  FFromTrackBar = false;
}

bool GetDuration(std::string_view Caption, uint32_t& Value, uint32_t Min, uint32_t Default, uint32_t Max) {
  int64_t value = Value;
  if (!GetTimeWindow().Execute(Caption, value, Min, Default, Max)) return false;
  Value = static_cast<uint32_t>(value);
  return true;
}

/*
 * Asks for one whole number in a modal dialog and hands it back through GetNumber. At each opening
 * Opened fits the track bar and the end labels to the range; after that the arrows and the track
 * bar go through SetNow, and ShowNow mirrors NowValue back into the track bar and its label. Typed
 * text comes in through ReadValue, which evaluates it as an expression against the same range.
 * Values are 64-bit inside the dialog and are narrowed only for the track bar and on leaving
 * GetNumber.
 */
#include "windows/fGetInt.h"

#include <algorithm>
#include <cstdint>

#include "kit/uDEdit.h"
#include "kit/uDLabel.h"
#include "parser/uDParser.h"
#include "text/uOutputFormat.h"
#include "toolkit/uComCtrls.h"

namespace {

TfGetInt* Window = nullptr;

std::string Decimal(int64_t N) { return NumToStr(N, 0, 0); }
// The track bar works in int, so a value beyond that range is pinned to the nearer end: 3000000000
// becomes 2147483647.
int TrackBarValue(int64_t N) { return static_cast<int>(std::clamp<int64_t>(N, INT32_MIN, INT32_MAX)); }

}  // namespace

TfGetInt& GetIntWindow() { return ValueDialog(Window); }

TfGetInt::TfGetInt(TComponent* Owner) : TfValueDlg(Owner, "fGetInt") {
  SetClientSize(335, 193);
  LabelValue = new TDLabel(this, this, "LabelValue", "&Value");
  LabelValue->SetDesignBounds(8, 10, 44, 17);
  LabelValue->SetFocusControl(EditInput);
  EditInput->SetDesignBounds(56, 8, 252, 21);
  UpDown = new TUpDown(this, this, "UpDown");
  UpDown->SetDesignBounds(310, 8, 17, 21);
  UpDown->OnUpClick = [this](TComponent*) {
    // Testing before stepping makes the arrow do nothing at MaxValue, so NowValue + 1 can neither
    // leave the range nor overflow.
    if (NowValue < MaxValue) SetNow(NowValue + 1);
  };
  UpDown->OnDownClick = [this](TComponent*) {
    if (NowValue > MinValue) SetNow(NowValue - 1);
  };
  LabelNow = new TDLabel(this, this, "LabelNow");
  LabelNow->SetDesignBounds(56, 31, 271, 17);
  PlaceJumpButtons(56, 50, 74);
  EditError->SetDesignBounds(8, 74, 319, 36);
  TrackBar = new TTrackBar(this, this, "TrackBar");
  TrackBar->SetDesignBounds(8, 110, 319, 30);
  TrackBar->OnChange = [this](TComponent*) { SetNow(TrackBar->Position()); };
  LabelMin = new TDLabel(this, this, "LabelMin");
  LabelMin->SetDesignBounds(8, 141, 150, 17);
  LabelMax = new TDLabel(this, this, "LabelMax");
  LabelMax->SetDesignBounds(177, 141, 150, 17);
  LabelMax->SetAlignment(taRightJustify);
  Finish();
}

TfGetInt::~TfGetInt() {
  if (Window == this) Window = nullptr;
}

void TfGetInt::Opened() {
  LabelMin->SetCaption(Decimal(MinValue));
  LabelMax->SetCaption(Decimal(MaxValue));
  // A page is one tick.
  const int frequency = TickFrequency(MaxValue - MinValue);
  TrackBar->SetFrequency(frequency);
  TrackBar->SetPageSize(frequency);
  TrackBar->SetRange(TrackBarValue(MinValue), TrackBarValue(MaxValue));
  // Marks the value the dialog opened with.
  TrackBar->SetSelection(TrackBarValue(CurValue), TrackBarValue(CurValue));
}

void TfGetInt::ShowNow() {
  TrackBar->SetPosition(TrackBarValue(NowValue));
  LabelNow->SetCaption(Decimal(NowValue));
}

std::string TfGetInt::NowText() const { return Decimal(NowValue); }

int64_t TfGetInt::ReadValue(const std::string& Text) {
  return EvalInt64(Text, true, &Messages, MinValue, NowValue, MaxValue, 1);
}

bool GetNumber(std::string_view Caption, int32_t& Value, int32_t Min, int32_t Default, int32_t Max) {
  int64_t value = Value;
  if (!GetIntWindow().Execute(Caption, value, Min, Default, Max)) return false;
  // The narrowing loses nothing for a result within Min and Max, which are 32-bit themselves.
  Value = static_cast<int32_t>(value);
  return true;
}

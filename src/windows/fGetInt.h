#pragma once
// The number dialog: one whole number typed as an expression (2*16, MAX),
// with jumps to the minimum, current value, default and maximum.
#include <cstdint>
#include <string>
#include <string_view>

#include "windows/fValueDlg.h"

class TDLabel;
class TTrackBar;
class TUpDown;

class TfGetInt : public TfValueDlg {
 public:
  explicit TfGetInt(TComponent* Owner);
  ~TfGetInt() override;

  TDLabel* LabelValue;
  TUpDown* UpDown;
  // NowValue, under the edit.
  TDLabel* LabelNow;
  TTrackBar* TrackBar;
  TDLabel* LabelMin;
  TDLabel* LabelMax;

 protected:
  void ShowNow() override;
  void Opened() override;
  std::string NowText() const override;
  int64_t ReadValue(const std::string& Text) override;
};

// The number dialog: made on first use with the main window as owner, then reused.
TfGetInt& GetIntWindow();

// Shows the dialog modally; on OK stores the edited value into Value and
// returns true, otherwise leaves Value alone and returns false.
bool GetNumber(std::string_view Caption, int32_t& Value, int32_t Min, int32_t Default, int32_t Max);

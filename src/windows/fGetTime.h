#pragma once
// The duration dialog: milliseconds typed as 1:30, 1:00:00 or an expression,
// or set with one track bar per hours, minutes, seconds and milliseconds.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "windows/fValueDlg.h"

class TDLabel;
class TTrackBar;
class TUpDown;

class TfGetTime : public TfValueDlg {
 public:
  explicit TfGetTime(TComponent* Owner);
  ~TfGetTime() override;

  // One row per part: hours, minutes, seconds, milliseconds. The Tag of
  // each up/down control is its step in milliseconds.
  TTrackBar* TrackBarH;
  TTrackBar* TrackBarM;
  TTrackBar* TrackBarS;
  TTrackBar* TrackBarD;
  TDLabel* LabelH;
  TDLabel* LabelM;
  TDLabel* LabelS;
  TDLabel* LabelD;
  TUpDown* SpinButtonH;
  TUpDown* SpinButtonM;
  TUpDown* SpinButtonS;
  TUpDown* SpinButtonD;

 protected:
  void ShowNow() override;
  void Opened() override;
  std::string NowText() const override;
  int64_t ReadValue(const std::string& Text) override;

 private:
  void TrackBarChange();
  std::array<TTrackBar*, 4> TrackBars() const { return {TrackBarH, TrackBarM, TrackBarS, TrackBarD}; }
  // A track bar is being dragged: the others stay where they are.
  bool FFromTrackBar = false;
};

// The duration dialog: made on first use with the main window as owner, then reused.
TfGetTime& GetTimeWindow();

// On OK stores the edited duration into Value and returns true.
bool GetDuration(std::string_view Caption, uint32_t& Value, uint32_t Min, uint32_t Default, uint32_t Max);

#pragma once
// Thin wrappers over two of the system's common controls: the track bar and
// the up/down arrows. Like the standard controls, each gets its own
// notifications reflected from the parent and hands them out as events.
#include <string>

#include "toolkit/uStdCtrls.h"

// A horizontal slider. Positions set from code raise no OnChange.
class TTrackBar : public TStdControl {
 public:
  TTrackBar(TComponent* Owner, TWinControl* Parent, std::string Name);
  int Min() const;
  int Max() const;
  // Both limits at once, so that they never cross on the way.
  void SetRange(int Min, int Max);
  int Position() const;
  void SetPosition(int Value);
  // A tick mark every Value positions.
  void SetFrequency(int Value);
  // The step of Page Up, Page Down and a click beside the thumb.
  void SetPageSize(int Value);
  // Tick marks at every Frequency positions, or none.
  void SetTicks(bool Show);
  // The marked range beside the thumb.
  void SetSelection(int Start, int End);
  // The user moved the thumb.
  TNotifyEvent OnChange;
  bool ReflectedMessage(unsigned Msg, TWParam WParam, TLParam LParam, TLResult& Result) override;
};

// Two arrow buttons, up and down. It keeps no value of its own: each click
// is an event, and the caller decides what it steps.
class TUpDown : public TStdControl {
 public:
  TUpDown(TComponent* Owner, TWinControl* Parent, std::string Name);
  TNotifyEvent OnUpClick;
  TNotifyEvent OnDownClick;
  bool ReflectedMessage(unsigned Msg, TWParam WParam, TLParam LParam, TLResult& Result) override;
};

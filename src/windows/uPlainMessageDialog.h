#pragma once
// The program's message presenter until the message window takes over: a
// plain modal dialog with the level's icon and sound, the message text with
// its arguments, and the record's own buttons. It closes by itself when the
// record's time-out runs out.
#include "diag/uMsg.h"

class TPlainMessagePresenter : public TMessagePresenter {
 public:
  bool Visible() const override { return Showing; }
  // Shows the record, then any messages raised while it was on screen.
  size_t Present(size_t Index) override;

 private:
  bool Showing = false;
};

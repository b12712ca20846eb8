#pragma once
// A tooltip over a whole window that shows a hint text while the mouse rests
// on it; an empty text shows nothing.
#include <string>

#include "toolkit/uWinTypes.h"

class THint {
 public:
  explicit THint(HWND Window);
  ~THint();
  THint(const THint&) = delete;
  THint& operator=(const THint&) = delete;

  // A changed text takes effect at once; an empty one hides the tip.
  void SetText(const std::string& Text);
  const std::string& Text() const { return FText; }

 private:
  HWND FWindow;
  HWND FTip = nullptr;
  std::string FText;
};

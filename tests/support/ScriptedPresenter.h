#pragma once
// Stands in for the message window: records every message it is asked to
// show and answers as the test scripts it ("&Retry" twice, then "&Ignore").
// Installed for its lifetime; the message list and answer mode start empty.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "diag/uMsg.h"

class ScriptedPresenter : public TMessagePresenter {
 public:
  struct Step {
    std::string Caption;          // the button pressed; "" lets the window time out
    uint8_t UseForAll = 0;        // 1 "Use Answer for All", 2 "Never Show"
    std::function<void()> While;  // runs while the message is on screen
  };
  static Step Press(std::string Caption, uint8_t UseForAll = 0) { return {std::move(Caption), UseForAll, {}}; }
  static Step TimeOut() { return {}; }

  explicit ScriptedPresenter(std::vector<Step> Script = {});
  ~ScriptedPresenter() override;
  ScriptedPresenter(const ScriptedPresenter&) = delete;
  ScriptedPresenter& operator=(const ScriptedPresenter&) = delete;

  // Once the script is used up, each message is answered with its last
  // button, as Escape would.
  std::vector<Step> Script;

  // Each message shown: its text with the arguments put in, and its record.
  std::vector<std::string> Shown;
  std::vector<TMessageRecord> ShownRecords;

  bool Visible() const override { return OnScreen; }
  size_t Present(size_t Index) override;

 private:
  TMessagePresenter* Previous;
  size_t Next = 0;
  bool OnScreen = false;
};

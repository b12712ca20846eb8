/*
 * Puts itself in place of the current message presenter, answers each message from a script and
 * restores the previous presenter at the end. Present copies the message first, runs the step's
 * callback while Visible is true, and only then writes the answer into the record.
 */
#include "support/ScriptedPresenter.h"

#include <algorithm>

ScriptedPresenter::ScriptedPresenter(std::vector<Step> Script) : Script(std::move(Script)) {
  MessageList.clear();
  AnswerMode = 0;
  Previous = SetMessagePresenter(this);
}

ScriptedPresenter::~ScriptedPresenter() {
  SetMessagePresenter(Previous);
  MessageList.clear();
  AnswerMode = 0;
}

size_t ScriptedPresenter::Present(size_t Index) {
  const TMessageRecord& shown = MessageList[Index];
  Shown.push_back(ReplaceArgs(shown.Text, shown.Args));
  ShownRecords.push_back(shown);
  Step step;
  if (Next < Script.size())
    step = Script[Next++];
  else if (!shown.Buttons.empty())
    step = Press(shown.Buttons.back());

  OnScreen = true;
  if (step.While) step.While();
  OnScreen = false;

  // The list may have grown meanwhile.
  TMessageRecord& record = MessageList[Index];
  // With an empty caption, Answer, UseForAll and AnswerMode stay as they were.
  if (!step.Caption.empty()) {
    auto it = std::find(record.Buttons.begin(), record.Buttons.end(), step.Caption);
    if (it != record.Buttons.end()) record.Answer = static_cast<int32_t>(it - record.Buttons.begin());
    record.UseForAll = step.UseForAll;
    if (step.UseForAll) AnswerMode = step.UseForAll;
  }
  return Index;
}

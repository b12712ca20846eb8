#pragma once
// Messages to the user: "%1"-style arguments, a log line at the message's
// level, the list of every message of the run with "Use Answer for All" and
// "Never Show", and showing through the installed presenter. A message
// raised on a worker thread is listed and shown on the presenter's thread.
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "diag/uMessageLevel.h"
#include "platform/uClock.h"

enum TDlgButton {
  mbOK,
  mbYes,
  mbYesToAll,
  mbRetry,
  mbIgnore,
  mbAbort,
  mbDelete,
  mbDeleteAll,
  mbNo,
  mbNoToAll,
  mbCancel
};
constexpr int DlgButtonCount = mbCancel + 1;
// "OK", "&Yes", "Yes to &All", ... "Cancel".
const char* DlgButtonCaption(TDlgButton Button);

// A set of buttons, bit n for the button of value n.
class TDlgButtons {
 public:
  constexpr TDlgButtons() = default;
  constexpr TDlgButtons(std::initializer_list<TDlgButton> Buttons) {
    for (TDlgButton b : Buttons) Bits |= static_cast<uint16_t>(1u << b);
  }
  constexpr explicit TDlgButtons(uint16_t Bits) : Bits(Bits) {}
  constexpr bool Contains(TDlgButton B) const { return (Bits >> B) & 1u; }
  constexpr uint16_t Value() const { return Bits; }
  constexpr bool operator==(const TDlgButtons&) const = default;

 private:
  uint16_t Bits = 0;
};
constexpr TDlgButtons mbOKOnly{mbOK};
constexpr TDlgButtons mbYesNo{mbYes, mbNo};
constexpr TDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
constexpr TDlgButtons mbOKCancel{mbOK, mbCancel};
constexpr TDlgButtons mbRetryIgnore{mbRetry, mbIgnore};
constexpr TDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// Seconds until a message window closes by itself.
constexpr uint16_t MessageTimeOut = 15;

// One message of the run.
struct TMessageRecord {
  TMessageLevel Level = mlInformation;
  bool RetryKind = false;  // from the file-error retry question
  uint8_t UseForAll = 0;   // 0 no, 1 "Use Answer for All", 2 "Never Show"
  std::string Text;        // the format text, untranslated
  std::vector<std::string> Args;
  int32_t Answer = -1;  // index of the chosen button, -1 unanswered
  std::vector<std::string> Buttons;
  TDateTime Created = 0;
  uint16_t TimeOut = 0;  // seconds, 0 = no countdown
  // Raised while no presenter was installed: 1 not shown yet, 2 not logged
  // either (no main log then). ShowQueuedMessages catches up.
  uint8_t Queued = 0;
};

// Every message of the run; never pruned.
extern std::vector<TMessageRecord> MessageList;
// 0 always ask; 1 answer repeats from answers marked UseForAll; 2 never show.
// Only the message window changes it.
extern uint8_t AnswerMode;

// Shows messages. The program installs its message window; tests install a
// scripted one.
class TMessagePresenter {
 public:
  virtual ~TMessagePresenter() = default;
  // A message is on screen.
  virtual bool Visible() const = 0;
  // Shows MessageList[Index] modally, with the sound of its level, lets the
  // user answer it (the presenter writes Answer, UseForAll and AnswerMode)
  // and may go on to later unanswered records (those queued meanwhile).
  // Returns the index of the newest record it showed.
  virtual size_t Present(size_t Index) = 0;
  // Messages are listed and shown on the presenter's own thread. Called on
  // another thread, runs Work there, waits for it and returns true; on its
  // own thread returns false, and the caller runs Work itself.
  virtual bool RunOnOwnThread(const std::function<void()>& Work) { return false; }
};
// Installs the presenter (null: messages are logged and listed but not shown,
// and stay unanswered). Returns the previous one.
TMessagePresenter* SetMessagePresenter(TMessagePresenter* Presenter);
TMessagePresenter* MessagePresenter();
// Logs and shows the messages raised while no presenter was installed (the
// start-up before the program's presenter and log exist), once both do.
// Nothing without a presenter.
void ShowQueuedMessages();

// The system sound of a level ("SystemQuestion", "SystemHand" ...; "" for mlNone).
const char* LevelSoundName(TMessageLevel Level);

// An argument shown as it is, without the quotes that set texts apart: a
// number ("Line 17", "2 of 13").
std::string NumberArg(int64_t N);
// The same for a number already written out ("1.5").
std::string NumberArg(std::string_view Number);
// Arguments longer than this are cut to it, ending in an ellipsis, in the
// log as on screen.
constexpr size_t ArgumentShownLength = 200;
std::string ShownArgument(std::string_view Arg);
// Each "%i" becomes "'" + Args[i] + "'" (a NumberArg without quotes), for
// i = 1 .. count in this order.
std::string ReplaceArgs(std::string_view Text, const std::vector<std::string>& Args);
// The message text as shown: "%n" replaced by "'" + argument n + "'", with
// where each argument's characters went (without the quotes). A "%" whose
// number is 0 or above the count stays, and its digits are dropped.
struct TArgumentRun {
  size_t Start;
  size_t Length;
  size_t Argument;  // 0-based
};
struct TDisplayText {
  std::string Text;
  std::vector<TArgumentRun> Runs;
};
TDisplayText DisplayText(std::string_view Format, const std::vector<std::string>& Args);
void ShowMsg(TMessageLevel Level, std::string_view Text, const std::vector<std::string>& Args = {});
void Information(std::string_view Text);
void Warning(std::string_view Text, const std::vector<std::string>& Args = {});
void ErrorMsg(std::string_view Text, const std::vector<std::string>& Args = {});
// Code 0: nothing.
void ErrorCodeMsg(uint32_t Code);
// "Error Code " + code + " - " + the system's message text.
std::string ErrorCodeToStr(uint32_t Code);
// Retry/Ignore; true unless the answer is Ignore (a time-out retries).
bool ErrorRetry(std::string_view Text);
// No log line; unanswered gives mbCancel.
TDlgButton Confirmation(std::string_view Text, TDlgButtons Buttons);
void IOError(std::string_view FileName, uint32_t Code);
// Retry/Ignore about a file; true only for Retry (a time-out ignores).
bool IOErrorRetry(std::string_view FileName, uint32_t Code);
void IOErrorMessage(std::string_view FileName, std::string_view ErrorText);
bool IOErrorRetryMessage(std::string_view FileName, std::string_view ErrorText);
// Logs an exception that escaped a callback at mlFatalError, with the
// sender's class when given. No window.
void ExceptionMsg(const std::exception& E, const std::type_info* Sender = nullptr);
template <class T>
void ExceptionMsg(const std::exception& E, const T* Sender) {
  ExceptionMsg(E, Sender ? &typeid(*Sender) : nullptr);
}
// The class name of a sender, as ExceptionMsg writes it.
std::string ClassNameOf(const std::type_info& Type);
TDlgButton DialogMsg(std::string_view Text, const std::vector<std::string>& Args, TMessageLevel Level,
                     TDlgButtons Buttons);
TDlgButton DialogText(std::string_view Text, TMessageLevel Level, TDlgButtons Buttons,
                      uint16_t TimeOut = MessageTimeOut);
// Queues the message and shows it; the index of the chosen caption, or -1.
int32_t MessageDialog(std::string_view Text, const std::vector<std::string>& Args, bool RetryKind, TMessageLevel Level,
                      const std::vector<std::string>& Captions, uint16_t TimeOut = MessageTimeOut);
// Reviews the messages of the run: the newest, or "No message found.".
void ShowMessages();

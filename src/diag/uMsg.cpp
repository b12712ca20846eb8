/*
 * Turns a message into a log line, a MessageList record and, when possible, a window. The helpers
 * that log do so first and then reach ShowDialog, which runs ListAndShow on the presenter's
 * thread. There an earlier answer is repeated, or a record is appended and presented. The answer
 * travels back as an index into the captions, which ButtonOfIndex turns into a button. Without a
 * presenter the record is marked as queued, and ShowQueuedMessages picks it up later.
 */
#include "diag/uMsg.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "diag/uLogger.h"
#include "platform/uCodePage.h"
#include "platform/uSysError.h"
#include "text/uStrings.h"

std::vector<TMessageRecord> MessageList;
uint8_t AnswerMode = 0;

namespace {

TMessagePresenter* Presenter = nullptr;

// Indexed by TDlgButton, so the order must match the enum: mbRetry is 3 and finds "&Retry".
constexpr const char* Captions[DlgButtonCount] = {
    "OK", "&Yes", "Yes to &All", "&Retry", "&Ignore", "&Abort", "&Delete", "Delete All", "&No", "N&o to All", "Cancel"};

struct TShown {
  int32_t Answer = -1;
  bool Asked = false;  // a window was shown and the user had a chance to answer
};

TShown ListAndShow(std::string_view Text, const std::vector<std::string>& Args, bool RetryKind, TMessageLevel Level,
                   const std::vector<std::string>& Captions, uint16_t TimeOut) {
  if (AnswerMode == 1) {
    // Newest first, so the latest marked record decides. Args are not compared: an answer given
    // for one file also holds for another file with the same Text, Level and RetryKind. A repeated
    // answer adds no record.
    for (auto it = MessageList.rbegin(); it != MessageList.rend(); ++it)
      if (it->UseForAll != 0 && it->RetryKind == RetryKind && it->Level == Level && it->Text == Text)
        return {it->Answer, false};
  }
  TMessageRecord record;
  record.Level = Level;
  record.RetryKind = RetryKind;
  record.Text = Text;
  // Only as much of each argument as a message shows: a value of megabytes
  // would hold the window and the list for nothing.
  for (const std::string& arg : Args) record.Args.push_back(ShownArgument(arg));
  record.Buttons = Captions;
  record.Created = Now();
  record.TimeOut = TimeOut;
  if (!Presenter) record.Queued = MainLogger() ? 1 : 2;
  MessageList.push_back(std::move(record));
  // Never Show, no presenter, or a message already on screen: the record
  // waits in the list and its caller gets no answer.
  if (AnswerMode == 2 || !Presenter || Presenter->Visible()) return {-1, false};
  // The window may go on to messages queued meanwhile: the caller's answer
  // is that of its own record.
  const size_t own = MessageList.size() - 1;
  // The record is addressed by index, not by reference: messages raised while the window is open
  // append to MessageList, which may move its elements.
  Presenter->Present(own);
  return {MessageList[own].Answer, true};
}

TShown ShowDialog(std::string_view Text, const std::vector<std::string>& Args, bool RetryKind, TMessageLevel Level,
                  const std::vector<std::string>& Captions, uint16_t TimeOut) {
  TShown shown;
  // Captures the caller's locals by reference, which works because RunOnOwnThread returns true
  // only after the work has finished.
  auto work = [&] { shown = ListAndShow(Text, Args, RetryKind, Level, Captions, TimeOut); };
  if (!Presenter || !Presenter->RunOnOwnThread(work)) work();
  return shown;
}

// Reverses CaptionsOf: counts only the buttons in the set, in enum order. For {mbRetry, mbIgnore},
// index 1 gives mbIgnore; -1 matches no button and gives mbCancel.
TDlgButton ButtonOfIndex(TDlgButtons Buttons, int32_t Index) {
  int32_t n = 0;
  for (int b = 0; b < DlgButtonCount; ++b) {
    if (!Buttons.Contains(static_cast<TDlgButton>(b))) continue;
    if (n++ == Index) return static_cast<TDlgButton>(b);
  }
  return mbCancel;
}

std::vector<std::string> CaptionsOf(TDlgButtons Buttons) {
  std::vector<std::string> captions;
  for (int b = 0; b < DlgButtonCount; ++b)
    if (Buttons.Contains(static_cast<TDlgButton>(b))) captions.emplace_back(Captions[b]);
  return captions;
}

}  // namespace

const char* DlgButtonCaption(TDlgButton Button) { return Captions[Button]; }

TMessagePresenter* SetMessagePresenter(TMessagePresenter* NewPresenter) {
  TMessagePresenter* old = Presenter;
  Presenter = NewPresenter;
  return old;
}

TMessagePresenter* MessagePresenter() { return Presenter; }

void ShowQueuedMessages() {
  if (!Presenter) return;
  // Logging and collecting come first, showing second, because Present may let the list grow while
  // its window is open.
  std::vector<size_t> queued;
  for (size_t i = 0; i < MessageList.size(); ++i) {
    TMessageRecord& record = MessageList[i];
    if (!record.Queued) continue;
    if (TLogger* log = MainLogger(); record.Queued == 2 && log)
      log->Add(ReplaceArgs(record.Text, record.Args), record.Level, record.Created);
    // Cleared before anything is shown, so a second call neither logs nor shows the record again.
    record.Queued = 0;
    queued.push_back(i);
  }
  // A presenter may go on to later unanswered records by itself.
  size_t next = 0;
  for (size_t i : queued) {
    // Checked anew for each record, since an earlier window may have set "Never Show" or answered
    // later records. With 0, 1 and 2 queued, a Present(0) that returns 1 makes next 2, so 1 is
    // skipped and 2 is tried.
    if (i < next || AnswerMode == 2 || Presenter->Visible() || MessageList[i].Answer != -1) continue;
    next = Presenter->Present(i) + 1;
  }
}

const char* LevelSoundName(TMessageLevel Level) {
  switch (Level) {
    case mlConfirmation: return "SystemQuestion";
    case mlDebug:
    case mlInformation:
    case mlWarning: return "SystemExclamation";
    case mlError:
    case mlFatalError: return "SystemHand";
    default: return "";
  }
}

namespace {

// Leads a NumberArg; no text of a message holds the control character.
constexpr char NumberMark = '\x1F';

bool IsNumberArg(std::string_view Arg) { return !Arg.empty() && Arg[0] == NumberMark; }

// The argument as a message shows it: quoted unless a number, and cut.
std::string Placed(std::string_view Arg) {
  // A number loses only its mark and is not cut here; other text is cut first and quoted
  // afterwards, so the closing quote survives.
  return IsNumberArg(Arg) ? std::string(Arg.substr(1)) : "'" + ShownArgument(Arg) + "'";
}

}  // namespace

std::string NumberArg(int64_t N) { return NumberMark + std::to_string(N); }

std::string NumberArg(std::string_view Number) { return NumberMark + std::string(Number); }

std::string ShownArgument(std::string_view Arg) {
  static const std::string ellipsis = Utf8ToText("\xE2\x80\xA6");
  // The cut text with its ellipsis is no longer than the limit, so that a
  // cut argument stays as it is.
  if (Arg.size() <= ArgumentShownLength) return std::string(Arg);
  // Arg[cut] is the first byte dropped; while it continues a character, the cut moves back to that
  // character's start. With a 3-byte ellipsis the cut starts at 197, which keeps the result within
  // 200 bytes.
  size_t cut = ArgumentShownLength - ellipsis.size();
  // Not inside a UTF-8 character (at most 3 continuation bytes).
  for (int back = 0; back < 3 && (static_cast<unsigned char>(Arg[cut]) & 0xC0) == 0x80; ++back) --cut;
  return std::string(Arg.substr(0, cut)) + ellipsis;
}

std::string ReplaceArgs(std::string_view Text, const std::vector<std::string>& Args) {
  std::string s(Text);
  for (size_t i = 0; i < Args.size(); ++i) ReplaceAll(s, "%" + std::to_string(i + 1), Placed(Args[i]));
  return s;
}

// Reads Format once from left to right, so a "%" inside an inserted argument is not expanded.
// "Copy %1" with "ab" gives "Copy 'ab'" and the run {6, 2, 0}: the quote stands at 5, the two
// characters start at 6.
TDisplayText DisplayText(std::string_view Format, const std::vector<std::string>& Args) {
  TDisplayText shown;
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  for (size_t i = 0; i < Format.size();) {
    if (Format[i] != '%' || i + 1 >= Format.size() || !isDigit(Format[i + 1])) {
      shown.Text += Format[i++];
      continue;
    }
    // The number stops growing once it exceeds the argument count, so a long row of digits cannot
    // overflow. With two arguments, "%123" stops at 12 and is rejected, though all its digits are
    // consumed.
    size_t n = 0;
    for (++i; i < Format.size() && isDigit(Format[i]); ++i)
      if (n <= Args.size()) n = n * 10 + static_cast<size_t>(Format[i] - '0');
    if (n < 1 || n > Args.size()) {
      shown.Text += '%';
      continue;
    }
    const std::string placed = Placed(Args[n - 1]);
    const size_t quote = IsNumberArg(Args[n - 1]) ? 0 : 1;
    shown.Runs.push_back({shown.Text.size() + quote, placed.size() - 2 * quote, n - 1});
    shown.Text += placed;
  }
  return shown;
}

void ShowMsg(TMessageLevel Level, std::string_view Text, const std::vector<std::string>& Args) {
  // Logged before the dialog, which may block until the user answers.
  MainLogAdd(ReplaceArgs(Text, Args), Level);
  DialogMsg(Text, Args, Level, {mbOK});
}

void Information(std::string_view Text) { ShowMsg(mlInformation, Text); }

void Warning(std::string_view Text, const std::vector<std::string>& Args) { ShowMsg(mlWarning, Text, Args); }

void ErrorMsg(std::string_view Text, const std::vector<std::string>& Args) { ShowMsg(mlError, Text, Args); }

void ErrorCodeMsg(uint32_t Code) {
  if (Code != 0) ErrorMsg(ErrorCodeToStr(Code));
}

std::string ErrorCodeToStr(uint32_t Code) {
  return "Error Code " + std::to_string(Code) + " - " + TrimBlanks(SystemErrorText(Code));
}

bool ErrorRetry(std::string_view Text) {
  MainLogAdd(Text, mlError);
  std::vector<std::string> captions = CaptionsOf(mbRetryIgnore);
  TShown shown = ShowDialog(Text, {}, false, mlError, captions, MessageTimeOut);
  TDlgButton answer = ButtonOfIndex(mbRetryIgnore, shown.Answer);
  // A window that timed out asks again; a question nobody could see (no
  // window, "Never Show", another message on screen) must not spin.
  if (shown.Answer < 0) return shown.Asked;
  return answer != mbIgnore;
}

TDlgButton Confirmation(std::string_view Text, TDlgButtons Buttons) {
  return DialogText(Text, mlConfirmation, Buttons, MessageTimeOut);
}

void IOError(std::string_view FileName, uint32_t Code) { IOErrorMessage(FileName, ErrorCodeToStr(Code)); }

bool IOErrorRetry(std::string_view FileName, uint32_t Code) {
  return IOErrorRetryMessage(FileName, ErrorCodeToStr(Code));
}

void IOErrorMessage(std::string_view FileName, std::string_view ErrorText) {
  MainLogAdd(std::string(ErrorText) + ": " + std::string(FileName), mlError);
  // The file name goes in as an argument rather than into the text, so "Use Answer for All"
  // matches the same error on other files. The log line above holds the name uncut.
  MessageDialog(std::string(ErrorText) + "\n%1", {std::string(FileName)}, false, mlError, {"OK"}, MessageTimeOut);
}

bool IOErrorRetryMessage(std::string_view FileName, std::string_view ErrorText) {
  MainLogAdd(std::string(ErrorText) + ": " + std::string(FileName), mlError);
  // Index 0 is "&Retry"; both "&Ignore" (1) and no answer (-1) give false. RetryKind true keeps
  // these answers from being reused for messages raised without it, such as those of
  // IOErrorMessage.
  return MessageDialog(std::string(ErrorText) + "\n%1", {std::string(FileName)}, true, mlError, {"&Retry", "&Ignore"},
                       MessageTimeOut) == 0;
}

std::string ClassNameOf(const std::type_info& Type) {
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. When demangling
  // fails, the raw type name is used.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(Type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(Type.name());
}

void ExceptionMsg(const std::exception& E, const std::type_info* Sender) {
  std::string text = E.what();
  if (Sender) text = ReplaceArgs(text + " in class %1", {ClassNameOf(*Sender)});
  MainLogAdd(text, mlFatalError);
}

TDlgButton DialogMsg(std::string_view Text, const std::vector<std::string>& Args, TMessageLevel Level,
                     TDlgButtons Buttons) {
  // The same set must supply the captions and decode the index, otherwise the index would point to
  // another button.
  return ButtonOfIndex(Buttons, MessageDialog(Text, Args, false, Level, CaptionsOf(Buttons), MessageTimeOut));
}

TDlgButton DialogText(std::string_view Text, TMessageLevel Level, TDlgButtons Buttons, uint16_t) {
  // Every message counts down the same time.
  return DialogMsg(Text, {}, Level, Buttons);
}

int32_t MessageDialog(std::string_view Text, const std::vector<std::string>& Args, bool RetryKind, TMessageLevel Level,
                      const std::vector<std::string>& Captions, uint16_t TimeOut) {
  return ShowDialog(Text, Args, RetryKind, Level, Captions, TimeOut).Answer;
}

void ShowMessages() {
  if (MessageList.empty()) {
    // This message is itself recorded, so the next call finds a list that is not empty.
    DialogText("No message found.", mlInformation, {mbOK});
    return;
  }
  // Calls the presenter directly, so the list can be reviewed even in "Never Show" mode.
  if (Presenter && !Presenter->Visible()) Presenter->Present(MessageList.size() - 1);
}

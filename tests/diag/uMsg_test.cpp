/*
 * Checks how messages get their arguments filled in and how they travel through MessageList, the
 * log and the presenter to an answer for the caller. ScriptedPresenter plays the window: it
 * records what is shown and answers from a list of steps, while LogCapture gives access to the
 * logged text. MessageList, AnswerMode and the current presenter are shared by the whole program,
 * so a test that swaps the presenter by hand must put a valid one back.
 */
#include "diag/uMsg.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

#include "support/LogCapture.h"
#include "support/ScriptedPresenter.h"

namespace {

using Strings = std::vector<std::string>;
using Step = ScriptedPresenter::Step;

TEST(ReplaceArgs, PutsQuotedArgumentsInOrder) {
  struct Case {
    const char* text;
    Strings args;
    const char* result;
  };
  // Arguments are replaced one after the other over the whole text. In the fourth case %1 first
  // gives '%2'|%2, then both %2 become 'y', hence the doubled quotes. NumberArg marks a value that
  // goes in without quotes, so NumberArg(17) and "17" come out differently.
  const Case cases[] = {
      {"%1 and %1", {"x"}, "'x' and 'x'"},
      {"keeps %2", {"x"}, "keeps %2"},
      {"%2 before %1", {"a", "b"}, "'b' before 'a'"},
      {"%1|%2", {"%2", "y"}, "''y''|'y'"},  // an argument holding a later placeholder is replaced again
      {"Line %1 of %2, extension %3", {NumberArg(17), NumberArg(-3), "17"}, "Line 17 of -3, extension '17'"},
      {"The default %1 is used.", {NumberArg("1.5")}, "The default 1.5 is used."},
      {"no args", {}, "no args"},
      {"", {"x"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceArgs(c.text, c.args), c.result) << c.text;
}

// The window's text: each argument placed once, its characters marked for
// the bold colour; placeholders without an argument keep only their "%".
TEST(DisplayText, MarksWhereEachArgumentWent) {
  struct Case {
    const char* text;
    Strings args;
    const char* shown;
    std::vector<std::array<size_t, 3>> runs;  // start, length, argument
  };
  // Runs stand in the order of the shown text, and their start lies behind the opening quote:
  // "Forcing close of file " has 22 characters, the quote is at 22 and the argument starts at 23.
  // All digits after the "%" belong to the number, so %12 is not %1 followed by a 2, and a number
  // too large for an integer counts as having no argument.
  const Case cases[] = {
      {"Forcing close of file %1.", {"C:\\x.txt"}, "Forcing close of file 'C:\\x.txt'.", {{23, 8, 0}}},
      {"%2 then %1", {"a", "bc"}, "'bc' then 'a'", {{1, 2, 1}, {11, 1, 0}}},
      {"%1|%2", {"%2", "y"}, "'%2'|'y'", {{1, 2, 0}, {6, 1, 1}}},  // an argument is not read again
      {"%0, %3 and %12 of two", {"a", "b"}, "%, % and % of two", {}},
      {"100% sure, %", {}, "100% sure, %", {}},
      {"%99999999999999999999", {"a"}, "%", {}},
      // Numbers go without quotes, and are marked all the same.
      {"%1 of %2 in %3", {NumberArg(2), NumberArg(13), "x"}, "2 of 13 in 'x'", {{0, 1, 0}, {5, 2, 1}, {12, 1, 2}}},
  };
  for (const auto& c : cases) {
    TDisplayText shown = DisplayText(c.text, c.args);
    EXPECT_EQ(shown.Text, c.shown) << c.text;
    // The sizes must agree before the loop below indexes both lists.
    ASSERT_EQ(shown.Runs.size(), c.runs.size()) << c.text;
    for (size_t i = 0; i < c.runs.size(); ++i) {
      EXPECT_EQ(shown.Runs[i].Start, c.runs[i][0]) << c.text;
      EXPECT_EQ(shown.Runs[i].Length, c.runs[i][1]) << c.text;
      EXPECT_EQ(shown.Runs[i].Argument, c.runs[i][2]) << c.text;
    }
  }
}

TEST(Messages, WarningIsLoggedWithItsArgumentAndShownWithOK) {
  LogCapture log;
  ScriptedPresenter presenter;
  Warning("Forcing close of file %1.", {"C:\\x.txt"});
  // The log doubles backslashes, so one in the argument is two in the log and four in this
  // literal. The record checked below keeps the argument as it was passed.
  EXPECT_NE(log.Text().find("\tW\tForcing close of file 'C:\\\\x.txt'.\r\n"), std::string::npos) << log.Text();
  ASSERT_EQ(presenter.ShownRecords.size(), 1u);
  const TMessageRecord& shown = presenter.ShownRecords[0];
  EXPECT_EQ(shown.Level, mlWarning);
  EXPECT_EQ(shown.Text, "Forcing close of file %1.");
  EXPECT_EQ(shown.Args, Strings{"C:\\x.txt"});
  EXPECT_EQ(shown.Buttons, Strings{"OK"});
  EXPECT_EQ(shown.TimeOut, MessageTimeOut);
  EXPECT_FALSE(shown.RetryKind);
}

TEST(Messages, UseAnswerForAllAnswersRepeatsOfTheSameFormatText) {
  // The second value of Press becomes AnswerMode: 1 reuses this answer for later messages of the
  // same kind, 2 stops showing messages.
  ScriptedPresenter presenter({ScriptedPresenter::Press("&No", 1)});
  const TDlgButtons yesNo{mbYes, mbNo};
  EXPECT_EQ(DialogMsg("Overwrite %1?", {"a.txt"}, mlConfirmation, yesNo), mbNo);
  EXPECT_EQ(AnswerMode, 1);
  EXPECT_EQ(DialogMsg("Overwrite %1?", {"b.txt"}, mlConfirmation, yesNo), mbNo);
  EXPECT_EQ(presenter.Shown.size(), 1u);
  EXPECT_EQ(MessageList.size(), 1u);  // an automatic answer adds no record

  // Another level, another text or the retry kind asks again.
  DialogMsg("Overwrite %1?", {"c.txt"}, mlWarning, yesNo);
  DialogMsg("Replace %1?", {"c.txt"}, mlConfirmation, yesNo);
  // Same format text as the remembered question, but of the retry kind, so the stored No must not
  // answer it.
  IOErrorRetryMessage("Overwrite %1?", "x");
  EXPECT_EQ(presenter.Shown.size(), 4u);
}

TEST(Messages, NeverShowSilencesTheRestOfTheRunButStillLogs) {
  LogCapture log;
  ScriptedPresenter presenter({ScriptedPresenter::Press("OK", 2)});
  Information("first");
  EXPECT_EQ(AnswerMode, 2);
  Warning("second %1", {"x"});
  EXPECT_EQ(DialogText("third", mlConfirmation, {mbYes, mbNo}), mbCancel);
  EXPECT_FALSE(IOErrorRetry("f.txt", 5));
  EXPECT_FALSE(ErrorRetry("persistent"));  // must not retry without anyone seeing it
  EXPECT_EQ(presenter.Shown.size(), 1u);
  // One shown and four silenced messages: unlike an automatic answer in mode 1, a silenced message
  // still gets its record.
  EXPECT_EQ(MessageList.size(), 5u);
  EXPECT_NE(log.Text().find("\tW\tsecond 'x'\r\n"), std::string::npos);
}

TEST(Messages, AMessageRaisedWhileAnotherIsShownWaitsInTheList) {
  // Both start with the opposite of the expected result, so the test also fails if the step's
  // callback never runs.
  TDlgButton nested = mbOK;
  bool nestedRetry = true;
  ScriptedPresenter presenter({Step{"OK", 0, [&] {
                                      nested = DialogText("while shown", mlInformation, {mbOK});
                                      nestedRetry = ErrorRetry("nested error");
                                    }}});
  Information("on screen");
  EXPECT_EQ(nested, mbCancel);
  EXPECT_FALSE(nestedRetry);
  EXPECT_EQ(presenter.Shown, Strings{"on screen"});
  ASSERT_EQ(MessageList.size(), 3u);
  // Answer is the index of the pressed button in the record's list, and -1 while nobody has
  // answered.
  EXPECT_EQ(MessageList[0].Answer, 0);
  EXPECT_EQ(MessageList[1].Answer, -1);
  EXPECT_EQ(MessageList[1].Text, "while shown");
}

// A value of megabytes is cut to a readable length, in the log, on screen
// and in the list, and never inside a character of several bytes.
TEST(Messages, LongArgumentsAreCutWithAnEllipsis) {
  const std::string exact(ArgumentShownLength, 'v');
  EXPECT_EQ(ShownArgument(exact), exact);
  const std::string cut = ShownArgument(exact + "v");
  ASSERT_LE(cut.size(), ArgumentShownLength);
  // The ellipsis is taken from the result itself, so the test depends on neither its characters
  // nor its length in bytes.
  const std::string ellipsis = cut.substr(cut.find_last_of('v') + 1);
  EXPECT_FALSE(ellipsis.empty());
  // Cutting again changes nothing, so a value stored in its cut form can pass through the display
  // code once more.
  EXPECT_EQ(ShownArgument(cut), cut);
  // A two-byte character across the cut goes whole.
  const size_t kept = ArgumentShownLength - ellipsis.size();
  // The two-byte character takes positions kept - 1 and kept, so a cut after kept bytes would
  // split it. The result therefore keeps one byte less.
  const std::string accented = std::string(kept - 1, 'a') + "\xC3\xA9" + std::string(300, 'b');
  EXPECT_EQ(ShownArgument(accented), std::string(kept - 1, 'a') + ellipsis);

  LogCapture log;
  ScriptedPresenter presenter;
  const std::string value(100000, '9');
  Warning("The value %1 of %2 cannot be used.", {value, "Zoom"});
  const std::string shown = "The value '" + value.substr(0, kept) + ellipsis + "' of 'Zoom' cannot be used.";
  EXPECT_EQ(presenter.Shown, Strings{shown});
  EXPECT_EQ(MessageList[0].Args[0].size(), ArgumentShownLength);
  EXPECT_EQ(DisplayText(MessageList[0].Text, MessageList[0].Args).Text, shown);
  EXPECT_NE(log.Text().find("The value '" + value.substr(0, kept)), std::string::npos);
  // One digit more than the cut allows must not be found, which shows that the full value did not
  // reach the log.
  EXPECT_EQ(log.Text().find(value.substr(0, kept + 1)), std::string::npos);
}

// The window answers its own message and goes on to one queued meanwhile,
// which then times out: the caller still gets the user's answer.
TEST(Messages, TheCallerGetsTheAnswerToItsOwnMessage) {
  class GoesOn : public TMessagePresenter {
   public:
    // Being visible during the nested DialogText call makes that message wait in the list instead
    // of entering Present again.
    bool Visible() const override { return OnScreen; }
    size_t Present(size_t Index) override {
      OnScreen = true;
      DialogText("queued meanwhile", mlInformation, {mbOK});
      OnScreen = false;
      // Uses the index after the nested call, as the list has grown meanwhile. The returned index
      // names a different, unanswered message, so the caller's answer must come from the record it
      // asked about.
      MessageList[Index].Answer = 0;  // Yes
      return MessageList.size() - 1;  // the queued one, left by its countdown
    }
    bool OnScreen = false;
  } presenter;
  MessageList.clear();
  TMessagePresenter* previous = SetMessagePresenter(&presenter);
  const TDlgButton answer = Confirmation("Reload it?", mbYesNo);
  // The presenter is a local object, so the previous one goes back before this one is destroyed.
  SetMessagePresenter(previous);
  EXPECT_EQ(answer, mbYes);
  EXPECT_EQ(MessageList.back().Answer, -1);
  MessageList.clear();
}

TEST(Messages, UnansweredQuestions) {
  ScriptedPresenter presenter({ScriptedPresenter::TimeOut(), ScriptedPresenter::TimeOut(), ScriptedPresenter::TimeOut(),
                               ScriptedPresenter::TimeOut()});
  EXPECT_FALSE(IOErrorRetry("f.txt", 2));
  EXPECT_TRUE(ErrorRetry("try again"));  // a window that timed out asks again
  // Without an answer the result is mbCancel, even though neither set of buttons offers it.
  EXPECT_EQ(Confirmation("Sure?", {mbYes, mbNo}), mbCancel);
  EXPECT_EQ(Confirmation("Sure?", {mbOK}), mbCancel);
  EXPECT_EQ(presenter.Shown.size(), 4u);
}

TEST(Messages, AnswersMapBackToTheButtonsOfTheSet) {
  ScriptedPresenter presenter({ScriptedPresenter::Press("&Retry"), ScriptedPresenter::Press("&Ignore"),
                               ScriptedPresenter::Press("N&o to All"), ScriptedPresenter::Press("&Retry"),
                               ScriptedPresenter::Press("&Ignore")});
  EXPECT_TRUE(ErrorRetry("e"));
  EXPECT_FALSE(ErrorRetry("e"));
  // The fourth button was pressed, which is index 3 of the set and so maps to mbNoToAll.
  EXPECT_EQ(Confirmation("Delete?", {mbYes, mbYesToAll, mbNo, mbNoToAll}), mbNoToAll);
  EXPECT_TRUE(IOErrorRetry("f", 5));
  EXPECT_FALSE(IOErrorRetry("f", 5));
  EXPECT_EQ(presenter.ShownRecords[2].Buttons, (Strings{"&Yes", "Yes to &All", "&No", "N&o to All"}));
}

TEST(Messages, WithoutAPresenterNothingIsRetried) {
  TMessagePresenter* previous = SetMessagePresenter(nullptr);
  // Differs from a window that timed out, where ErrorRetry gives true: with nobody to see the
  // message, a caller that loops while told to retry would never end.
  EXPECT_FALSE(ErrorRetry("nobody sees this"));
  EXPECT_FALSE(IOErrorRetry("f.txt", 2));
  SetMessagePresenter(previous);
  MessageList.clear();
}

// The program's start: messages come before the presenter and the log exist.
TEST(Messages, QueuedMessagesAreLoggedAndShownOnceBothExist) {
  ScriptedPresenter presenter;
  // Takes the presenter away again to imitate the start of the program. The next two messages then
  // have neither a window nor a log and wait in MessageList.
  SetMessagePresenter(nullptr);
  Warning("Early %1", {"folder"});
  IOError("C:\\x", 3);
  SetMessagePresenter(&presenter);
  LogCapture log;
  Warning("Logged before");
  ShowQueuedMessages();
  ShowQueuedMessages();
  // "Logged before" comes first because it was shown as soon as it was raised, while the two older
  // messages waited for ShowQueuedMessages. The second call must not show them again.
  EXPECT_EQ(presenter.Shown, (Strings{"Logged before", "Early 'folder'", ErrorCodeToStr(3) + "\n'C:\\x'"}));
  EXPECT_NE(log.Text().find("\tW\tEarly 'folder'\r\n"), std::string::npos) << log.Text();
  EXPECT_NE(log.Text().find("\tE\t" + ErrorCodeToStr(3)), std::string::npos) << log.Text();

  // Raised while only the log existed: logged then, so shown but not logged again.
  SetMessagePresenter(nullptr);
  Warning("Late");
  SetMessagePresenter(&presenter);
  ShowQueuedMessages();
  EXPECT_EQ(presenter.Shown.back(), "Late");
  const std::string text = log.Text();
  // Equal first and last positions mean that the text is not in the log twice.
  EXPECT_EQ(text.find("\tLate"), text.rfind("\tLate"));
}

TEST(Messages, ErrorCodeTexts) {
  EXPECT_EQ(ErrorCodeToStr(2).rfind("Error Code 2 - ", 0), 0u);
  EXPECT_GT(ErrorCodeToStr(2).size(), std::string("Error Code 2 - ").size());
  EXPECT_EQ(ErrorCodeToStr(2).back(), '.');  // trailing line end trimmed
  // A code the system has no text for leaves just the prefix, with the number in decimal: 0x7FFF
  // is 32767.
  EXPECT_EQ(ErrorCodeToStr(0x7FFF), "Error Code 32767 - ");

  ScriptedPresenter presenter;
  ErrorCodeMsg(0);
  EXPECT_TRUE(presenter.Shown.empty());
  ErrorCodeMsg(5);
  ASSERT_EQ(presenter.ShownRecords.size(), 1u);
  EXPECT_EQ(presenter.ShownRecords[0].Level, mlError);
  EXPECT_EQ(presenter.Shown[0].rfind("Error Code 5 - ", 0), 0u);
}

struct TfSender {
  virtual ~TfSender() = default;
};

TEST(Messages, ExceptionsAreOnlyLogged) {
  LogCapture log;
  ScriptedPresenter presenter;
  TfSender sender;
  ExceptionMsg(std::runtime_error("boom"), &sender);
  ExceptionMsg(std::runtime_error("bare"));
  EXPECT_TRUE(presenter.Shown.empty());
  EXPECT_NE(log.Text().find("\tF\tboom in class '"), std::string::npos) << log.Text();
  // Matches just the end of the class name, since what precedes it for a type in an unnamed
  // namespace depends on the compiler.
  EXPECT_NE(log.Text().find("TfSender'\r\n"), std::string::npos) << log.Text();
  EXPECT_NE(log.Text().find("\tF\tbare\r\n"), std::string::npos);
}

TEST(Messages, ShowMessagesReviewsTheNewestOrSaysThereIsNone) {
  ScriptedPresenter presenter;
  // Needs an empty MessageList: a record left by an earlier test would be shown in place of this
  // notice.
  ShowMessages();
  ASSERT_EQ(presenter.ShownRecords.size(), 1u);
  EXPECT_EQ(presenter.ShownRecords[0].Text, "No message found.");
  EXPECT_EQ(presenter.ShownRecords[0].Level, mlInformation);
  Warning("newest");
  ShowMessages();
  EXPECT_EQ(presenter.Shown.back(), "newest");
}

}  // namespace

/*
 * Exercises TFile from opening to commit. The reading tests cover how the charset is found, from a
 * mark or from the bytes themselves, and how lines are cut and converted to ANSI. The writing
 * tests show that output goes to a second file, which takes the target's place when Close succeeds
 * and is removed when it fails or is told to discard. Errors appear as messages or questions,
 * which a ScriptedPresenter records and answers; it is never passed to the file, so it has to
 * exist before the call that reports. ReadCount, WriteCount and WriteBytes are running totals
 * shared by the tests, so only differences are compared.
 */
#include "files/uFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"

namespace {

using Lines = std::vector<std::string>;

// Reads from the current position to the end and leaves the file open. One string serves for each
// call, so ReadLine has to replace the old text completely.
Lines ReadAll(TFile& File) {
  Lines lines;
  std::string line;
  while (File.ReadLine(line)) lines.push_back(line);
  return lines;
}

// Uses EXPECT_TRUE because the ASSERT macros of GoogleTest work only in functions that return
// void.
Lines ReadFileLines(const std::string& Name) {
  TFile file;
  EXPECT_TRUE(file.Open(Name, fmReadOnly));
  Lines lines = ReadAll(file);
  file.Close();
  return lines;
}

TEST(TFile, RecognisesEveryByteOrderMark) {
  struct Case {
    // A std::string, since some cases hold zero bytes and need an explicit length; a plain literal
    // would be cut at its first zero.
    std::string bytes;
    TFileCharset charset;
    int64_t header;
  };
  const Case cases[] = {
      {"plain", 0, 0},
      {"\xEF\xBB\xBFx", 1, 3},
      {"\xFE\xFFx", 2, 2},
      {"\xFF\xFEx", 3, 2},
      {std::string("\x00\x00\xFE\xFFx", 5), 4, 4},
      {std::string("\xFF\xFE\x00\x00x", 5), 3, 2},  // taken for UTF-16 LE: code 3 is tried first
      {"+/v8x", 6, 4},
      {"+/v9x", 7, 4},
      {"+/v+x", 8, 4},
      {"+/v/x", 9, 4},
      {"\xF7\x64\x4Cx", 10, 3},
      {"\xDD\x73\x66\x73x", 11, 4},
      {"\x0E\xFE\xFFx", 12, 3},
      {"\xFB\xEE\x28x", 13, 3},
      {"\xFB\xEE\x28\xFFx", 13, 3},  // the shorter BOCU-1 mark wins
      {"\x84\x31\x95\x33x", 15, 4},
      {"+/", 0, 0},  // padded with blanks: not UTF-7
      {"", 0, 0},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    std::string name = dir.Write("bom.txt", c.bytes);
    TFile file;
    ASSERT_TRUE(file.Open(name, fmReadOnly)) << c.bytes;
    EXPECT_EQ(file.Charset, c.charset) << c.bytes;
    EXPECT_EQ(file.HeaderSize(), c.header) << c.bytes;
    // Size and position leave the mark out: for EF BB BF x the header is 3, the size 4 - 3 = 1,
    // and reading starts at position 0.
    EXPECT_EQ(file.FileSize(), static_cast<int64_t>(c.bytes.size()) - c.header) << c.bytes;
    EXPECT_EQ(file.FilePos(), 0);
    file.Close();
  }

  std::string name = dir.Write("nomark.txt", "abc");
  TFile file;
  // Plain ASCII without a mark counts as ANSI by default, so only DefaultCharset can turn this
  // result into UTF-8.
  file.DefaultCharset = fcUtf8;
  ASSERT_TRUE(file.Open(name, fmReadOnly));
  EXPECT_EQ(file.Charset, fcUtf8);
}

TEST(TFile, LineEndsAndCarriageReturns) {
  struct Case {
    const char* bytes;
    Lines lines;
  };
  // Only LF ends a line, and a CR is dropped wherever it stands, so "y\rz" is the single line
  // "yz". A file with nothing but a CR still has one empty line, while an empty file has none.
  const Case cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"x\r\ny\rz\n", {"x", "yz"}},
      {"last\n", {"last"}},  // no extra empty line
      {"\n\n", {"", ""}},
      {"\r", {""}},
      {"", {}},
      // Each line read into the last one's string: shorter, longer, emptied, CR inside
      {"a line of twenty-one\nab\r\nthe longest line of all, past sixteen\n\nx\ry\r\nend",
       {"a line of twenty-one", "ab", "the longest line of all, past sixteen", "", "xy", "end"}},
  };
  ScratchDir dir;
  for (const auto& c : cases) EXPECT_EQ(ReadFileLines(dir.Write("lines.txt", c.bytes)), c.lines) << c.bytes;
}

TEST(TFile, LinesSpanTheWindowEdge) {
  ScratchDir dir;
  std::string longLine(200000, 'a');
  // Varies every seventh byte, so that bytes lost or misplaced where two windows meet show up in
  // the comparison.
  for (size_t i = 0; i < longLine.size(); i += 7) longLine[i] = static_cast<char>('b' + i % 20);
  // The CR LF of the second line straddles the second window's end.
  std::string second(2 * FileBufferSize - static_cast<int64_t>(longLine.size()) - 2, 'c');
  // The first line and its LF take 200001 bytes and the second takes 2 * FileBufferSize - 200002.
  // That puts the CR at offset 2 * FileBufferSize - 1, the last byte of the second window, and the
  // LF at the start of the third.
  std::string name = dir.Write("long.txt", longLine + "\n" + second + "\r\nend");
  EXPECT_EQ(ReadFileLines(name), (Lines{longLine, second, "end"}));
}

TEST(TFile, Utf8LinesArriveAsAnsiAndAnsiTextIsWrittenAsUtf8) {
  ScratchDir dir;
  // clang-format off
  std::string name = dir.Write("utf8.txt", "\xEF\xBB\xBF" "caf\xC3\xA9\r\nna\xC3\xAFve\n");
  // clang-format on
  EXPECT_EQ(ReadFileLines(name), (Lines{"caf\xE9", "na\xEFve"}));

  TFile file;
  // No charset has been set, so this also shows that a new TFile writes UTF-8 with its mark.
  ASSERT_TRUE(file.Open(dir.File("out.txt"), fmRewrite));
  // WriteText converts from ANSI, here E9 into C3 A9. WriteRaw, used in the tests below, passes
  // its bytes on as they are.
  EXPECT_TRUE(file.WriteText("caf\xE9\r\n"));
  ASSERT_TRUE(file.Close());
  // clang-format off
  EXPECT_EQ(ScratchDir::Read(dir.File("out.txt")), "\xEF\xBB\xBF" "caf\xC3\xA9\r\n");
  // clang-format on

  file.Charset = fcUtf16LE;
  // The charset is set before Open because the mark is written during opening. The six bytes are
  // the mark FF FE, then 61 00 and E9 00.
  ASSERT_TRUE(file.Open(dir.File("wide.txt"), fmRewrite));
  EXPECT_TRUE(file.WriteText("a\xE9"));
  ASSERT_TRUE(file.Close());
  // clang-format off
  EXPECT_EQ(ScratchDir::Read(dir.File("wide.txt")), std::string("\xFF\xFE" "a\0\xE9\0", 6));
  // clang-format on
}

TEST(TFile, UnmarkedFilesAreUtf8OnlyWhenEveryByteIsWellFormed) {
  // One byte shorter than a window: C3 placed after it fills the window's last byte, and A9 opens
  // the next window. The check therefore has to carry a half-read sequence from one window to the
  // other.
  const std::string window(static_cast<size_t>(FileBufferSize) - 1, 'a');
  struct Case {
    std::string bytes;
    TFileCharset charset;
  };
  // One malformed sequence makes the whole file ANSI, however many good ones come before it, as in
  // the case with C3 A9 at the start and a lone E9 at the end.
  const Case cases[] = {
      {"plain", fcAnsi},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", fcUtf8},
      {"caf\xE9", fcAnsi},                     // an ANSI letter
      {"\xC0\xAF", fcAnsi},                    // overlong form of "/"
      {"\xED\xA0\x80", fcAnsi},                // surrogate
      {"\xF4\x90\x80\x80", fcAnsi},            // beyond U+10FFFF
      {"caf\xC3", fcAnsi},                     // cut short
      {window + "\xC3\xA9", fcUtf8},           // a sequence across the first window's end
      {"\xC3\xA9" + window + "\xE9", fcAnsi},  // a stray byte past the first window
      // Long ASCII runs before, between and after sequences
      {std::string(37, 'a') + "\xC3\xA9" + std::string(40, 'b'), fcUtf8},
      {std::string(32, 'a') + "\xE9", fcAnsi},
      {std::string(20, 'a') + "\xC3" + std::string(20, 'b'), fcAnsi},
      {std::string(20, 'a') + "\xC3\xA9" + std::string(17, 'b') + "\xFF" + std::string(3, 'c'), fcAnsi},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    std::string name = dir.Write("nomark.txt", c.bytes);
    TFile file;
    ASSERT_TRUE(file.Open(name, fmReadOnly));
    EXPECT_EQ(file.Charset, c.charset) << c.bytes.substr(0, 20);
    EXPECT_EQ(file.HeaderSize(), 0);
    file.Close();
  }
  EXPECT_EQ(ReadFileLines(dir.Write("utf8.txt", "na\xC3\xAFve\ncaf\xC3\xA9")), (Lines{"na\xEFve", "caf\xE9"}));
}

// Line reading tells an unmarked file's charset at its first byte outside
// ASCII, also when that byte is windows into the file, and reads a file of
// ASCII lines once.
TEST(TFile, LineReadingSettlesTheCharsetAtTheFirstByteOutsideAscii) {
  // The first line alone is longer than a window, so a byte outside ASCII that follows comes in
  // the second window at the earliest. Taking 7 characters off the end, "plain\n" and the LF
  // before it, leaves that first line.
  const std::string ascii = std::string(static_cast<size_t>(FileBufferSize) + 10, 'a') + "\n" + "plain\n";
  struct Case {
    std::string bytes;
    Lines lines;
    TFileCharset charset;
  };
  const Case cases[] = {
      {ascii + "caf\xC3\xA9\nend", {ascii.substr(0, ascii.size() - 7), "plain", "caf\xE9", "end"}, fcUtf8},
      {ascii + "caf\xE9\nend", {ascii.substr(0, ascii.size() - 7), "plain", "caf\xE9", "end"}, fcAnsi},
      // Well-formed up to the line, a stray byte after it: ANSI throughout.
      {ascii + "caf\xC3\xA9\n\xFF", {ascii.substr(0, ascii.size() - 7), "plain", "caf\xC3\xA9", "\xFF"}, fcAnsi},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    TFile file;
    ASSERT_TRUE(file.Open(dir.Write("late.txt", c.bytes), fmReadOnly));
    std::string line;
    ASSERT_TRUE(file.ReadLine(line));
    // Both ASCII lines are read before the charset is asked for, so the answer has to come from
    // bytes ahead of the current position.
    ASSERT_TRUE(file.ReadLine(line));
    // Asked for between lines, the charset is settled and the position kept.
    const int64_t pos = file.FilePos();
    EXPECT_EQ(file.Charset, c.charset) << c.bytes.substr(ascii.size());
    EXPECT_EQ(file.FilePos(), pos);
    file.Close();
    EXPECT_EQ(ReadFileLines(dir.File("late.txt")), c.lines) << c.bytes.substr(ascii.size());
  }

  const std::string name = dir.Write("ascii.txt", ascii + ascii);
  // The counter is never reset, so the value from before the reading is subtracted.
  const uint32_t reads = ReadCount;
  EXPECT_EQ(ReadFileLines(name).size(), 4u);
  // The file has 2 * (FileBufferSize + 17) bytes, two full windows and 34 bytes more. Going
  // through it a second time to find the charset would raise the count.
  EXPECT_EQ(ReadCount - reads, 1u + 3u);  // the mark test, then each of three windows once
}

TEST(TFile, Utf16LinesOfBothByteOrdersArriveAsAnsi) {
  // The euro sign U+20AC is expected as byte 80, its place in the Windows Latin code page, so
  // taking just the low byte of each unit would not be enough.
  const std::u16string text = u"caf\u00E9\r\n\u20AC 1\n\nlast";
  ScratchDir dir;
  for (bool bigEndian : {false, true}) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
      char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
      // U+20AC becomes 20 AC after the mark FE FF, and AC 20 after FF FE.
      bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    EXPECT_EQ(ReadFileLines(dir.Write("wide.txt", bytes)), (Lines{"caf\xE9", "\x80 1", "", "last"})) << bigEndian;
  }
}

TEST(TFile, AnUnreadableCharsetIsReportedOncePerOpening) {
  ScratchDir dir;
  ScriptedPresenter presenter;
  // clang-format off
  const std::string utf32 = std::string("\x00\x00\xFE\xFF\x00\x00\x00" "a" "\x00\x00\x00\n", 12) +
                            std::string("\x00\x00\x00" "b" "\x00\x00\x00\n", 8);
  // clang-format on
  std::string name = dir.Write("utf32.txt", utf32);
  // The text has two lines, a and b. Both come back empty, so the line count survives although the
  // content can't be converted.
  EXPECT_EQ(ReadFileLines(name), (Lines{"", ""}));
  EXPECT_EQ(ReadFileLines(name), (Lines{"", ""}));
  // Two openings with two lines each give two messages, not four.
  EXPECT_EQ(presenter.Shown, (Lines(2, "Unsupported charset in file '" + name + "'")));
}

TEST(TFile, ByteOrderMarkWrittenOnlyWhenAWrittenFileStartsEmpty) {
  ScratchDir dir;
  TFile file;

  ASSERT_TRUE(file.Open(dir.File("rewrite.txt"), fmRewrite));
  // A mark written at opening counts towards the position but isn't a header found in the file,
  // hence 3 here and 0 for HeaderSize.
  EXPECT_EQ(file.FilePos(), 3);
  EXPECT_EQ(file.HeaderSize(), 0);
  file.WriteRaw("x");
  file.Close();
  EXPECT_EQ(ScratchDir::Read(dir.File("rewrite.txt")), "\xEF\xBB\xBFx");

  // ANSI has no mark, so the file ends up with just the bytes written. The same object is used
  // again, and its charset has to be changed before the next Open.
  file.Charset = fcAnsi;
  ASSERT_TRUE(file.Open(dir.File("rewrite.txt"), fmRewrite));
  file.WriteRaw("plain");
  file.Close();
  EXPECT_EQ(ScratchDir::Read(dir.File("rewrite.txt")), "plain");

  file.Charset = fcUtf8;
  std::string empty = dir.Write("empty.txt", "");
  ASSERT_TRUE(file.Open(empty, fmAppend));
  file.WriteRaw("first");
  file.Close();
  ASSERT_TRUE(file.Open(empty, fmAppend));
  // Three mark bytes and the five of "first": appending starts at the end of the file, and no
  // second mark is written.
  EXPECT_EQ(file.FilePos(), 8);
  file.WriteRaw("+second");
  file.Close();
  // clang-format off
  EXPECT_EQ(ScratchDir::Read(empty), "\xEF\xBB\xBF" "first+second");
  // clang-format on

  std::string ansi = dir.Write("ansi.txt", "old");
  // This file has content but no mark. Adding one now would put it in the middle of the text,
  // after "old".
  ASSERT_TRUE(file.Open(ansi, fmAppend));
  file.WriteRaw(" more");
  file.Close();
  EXPECT_EQ(ScratchDir::Read(ansi), "old more");
}

TEST(TFile, SafeWriteLeavesTheTargetUntilCloseAndForGoodOnDiscard) {
  ScratchDir dir;
  std::string target = dir.Write("config.ini", "old content");
  TFile file;
  file.Charset = fcAnsi;

  ASSERT_TRUE(file.Open(target, fmRewrite));
  // OpenedName is the file really written to, FileName the target it will replace. OpenedName
  // stays readable after Close, and the checks below rely on that.
  EXPECT_NE(file.OpenedName(), file.FileName());
  file.WriteRaw("new content");
  // Flushing only brings the second file up to date; the target changes at Close and not before.
  file.FlushToDisk();
  EXPECT_EQ(ScratchDir::Read(target), "old content");
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(ScratchDir::Read(target), "new content");
  EXPECT_FALSE(PathExists(file.OpenedName()));

  ASSERT_TRUE(file.Open(target, fmRewrite));
  file.WriteRaw("discarded");
  // Discarding on request is no failure, so Close returns true although the target stays as it
  // was.
  ASSERT_TRUE(file.Close(true, true));
  EXPECT_EQ(ScratchDir::Read(target), "new content");
  EXPECT_FALSE(PathExists(file.OpenedName()));
}

TEST(TFile, AReadOnlyTargetIsNotReplaced) {
  namespace fs = std::filesystem;
  ScratchDir dir;
  std::string target = dir.Write("ro.txt", "old");
  fs::permissions(target, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ScriptedPresenter presenter;
  TFile file;
  file.Charset = fcAnsi;
  // Opening succeeds since the target itself isn't written yet. The refusal comes at Close, which
  // must then also remove the second file.
  ASSERT_TRUE(file.Open(target, fmRewrite));
  file.WriteRaw("new");
  EXPECT_FALSE(file.Close());
  EXPECT_FALSE(PathExists(file.OpenedName()));
  EXPECT_EQ(ScratchDir::Read(target), "old");
  EXPECT_TRUE(FileReadOnly(target));
  ASSERT_EQ(presenter.Shown.size(), 1u);
  EXPECT_EQ(presenter.Shown[0], "'" + target + "' is read-only: it was not replaced.");
  // Writable again, so that the folder can go.
  fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
}

#ifndef _WIN32
// Writes beyond Bytes fail as on a full disk; the signal that would end the
// process is ignored meanwhile.
class FileSizeLimit {
 public:
  // The members are set up in the order of their declaration, so the old signal handler is stored
  // before the body lowers the limit. From then on an oversized write returns an error instead of
  // ending the process.
  explicit FileSizeLimit(rlim_t Bytes) : Handler(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &Saved);
    rlimit limit = Saved;
    // Lowers the soft limit alone. With the hard limit untouched, the destructor can raise it
    // again without special rights.
    limit.rlim_cur = Bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit goes back first: while it is still low, the signal has to remain ignored.
    setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, Handler);
  }
  // A copy would restore the limit and the handler a second time, perhaps in the middle of another
  // limit's life.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit Saved{};
  void (*Handler)(int);
};

TEST(TFile, AFailedWriteNeverReplacesTheTarget) {
  // Both lengths are above the limit of 100 bytes used below: the 200 bytes make copying the
  // target fail, the 1000 make writing new text fail.
  const std::string old(200, 'o');
  const std::string text(1000, 'n');
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> write;
    // True where the last message must say that the target was not saved. The edit fails on its
    // copy of the target, so its last message has to be a different one.
    bool saysNotSaved;
  };
  const Case cases[] = {
      {"a buffered write that fails at close",
       [&](const std::string& Name) {
         TFile file;
         return file.Open(Name, fmRewrite) && file.WriteRaw(text) && file.Close();
       },
       true},
      {"an unbuffered write whose failure the caller overlooks",
       [&](const std::string& Name) {
         TFile file;
         if (!file.Open(Name, fmRewrite)) return false;
         // The result is dropped on purpose, so Close has to remember the failed write and return
         // false by itself.
         file.WriteBlock(text.data(), static_cast<int64_t>(text.size()));
         return file.Close();
       },
       true},
      {"an edit whose copy of the target fails",
       [&](const std::string& Name) {
         TFile file;
         return file.Open(Name, fmReadAndWrite) && file.WriteRaw("x") && file.Close();
       },
       false},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    std::string target = dir.Write("t.txt", old);
    ScriptedPresenter presenter;  // every question answered Ignore
    bool written;
    {
      // Lives in a block of its own: the target is written before the limit applies, and the
      // checks run after it is lifted.
      FileSizeLimit limit(100);
      written = c.write(target);
    }
    EXPECT_FALSE(written) << c.what;
    EXPECT_EQ(ScratchDir::Read(target), old) << c.what;
    EXPECT_FALSE(PathExists(dir.File("~t.txt"))) << c.what;
    ASSERT_FALSE(presenter.Shown.empty()) << c.what;
    // Compares the outcome of the text comparison with the flag, so a case marked false fails if
    // that message does appear.
    EXPECT_EQ(presenter.Shown.back() == "'" + target + "' was not saved: writing it failed.", c.saysNotSaved)
        << c.what << ": " << presenter.Shown.back();
  }
}
#endif

TEST(TFile, ReadAndWriteKeepsBytesThatWereNotWritten) {
  ScratchDir dir;
  std::string target = dir.Write("data.bin", "0123456789");
  TFile file;
  ASSERT_TRUE(file.Open(target, fmReadAndWrite));
  ASSERT_TRUE(file.Seek(2));
  file.WriteRaw("ab");
  ASSERT_TRUE(file.Seek(8));
  file.WriteRaw("XYZ");
  ASSERT_TRUE(file.Close());
  // Offsets 2 and 3 become ab, and XYZ covers 8 to 10, one byte past the old end. The rest comes
  // from the target's own content, which this mode has to carry over.
  EXPECT_EQ(ScratchDir::Read(target), "01ab4567XYZ");
}

TEST(TFile, MissingFileAsksRetryOrIgnore) {
  ScratchDir dir;
  std::string name = dir.File("missing.txt");
  // Each Retry leads to another attempt and another question, so two of them and one Ignore make
  // three messages before Open gives up.
  ScriptedPresenter presenter(
      {ScriptedPresenter::Press("&Retry"), ScriptedPresenter::Press("&Retry"), ScriptedPresenter::Press("&Ignore")});
  TFile file;
  EXPECT_FALSE(file.Open(name, fmReadOnly));
  EXPECT_FALSE(file.Opened());
  ASSERT_EQ(presenter.Shown.size(), 3u);
  const TMessageRecord& asked = presenter.ShownRecords[0];
  EXPECT_TRUE(asked.RetryKind);
  EXPECT_EQ(asked.Level, mlError);
  EXPECT_EQ(asked.Buttons, (std::vector<std::string>{"&Retry", "&Ignore"}));
  // Code 2 means "file not found" on Windows as well as on POSIX systems, so the test needs no
  // separate text for each.
  EXPECT_EQ(presenter.Shown[0].rfind("Error Code 2 - ", 0), 0u) << presenter.Shown[0];
  EXPECT_NE(presenter.Shown[0].find("\n'" + name + "'"), std::string::npos);

  // Retry succeeds once the cause is gone.
  ScriptedPresenter fixed({{"&Retry", 0, [&] { dir.Write("missing.txt", "here"); }}});
  // The answer's action creates the file before the attempt is repeated, so one question is
  // enough. The message goes to the newer presenter although the first one still exists.
  ASSERT_TRUE(file.Open(name, fmReadOnly));
  EXPECT_EQ(ReadAll(file), Lines{"here"});
  EXPECT_EQ(fixed.Shown.size(), 1u);
}

TEST(TFile, MisuseWarnsAndCarriesOn) {
  ScratchDir dir;
  ScriptedPresenter presenter;
  std::string a = dir.Write("a.txt", "a");
  std::string b = dir.Write("b.txt", "b");
  {
    // The inner block ends with the file open, so the destructor reports as well, before the
    // messages are counted. The three come from opening an open file, closing twice and destroying
    // an open file.
    TFile file;
    ASSERT_TRUE(file.Open(a, fmReadOnly));
    ASSERT_TRUE(file.Open(b, fmReadOnly));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.Close());
    ASSERT_TRUE(file.Open(a, fmReadOnly));
  }
  ASSERT_EQ(presenter.Shown.size(), 3u);
  EXPECT_EQ(presenter.Shown[0], "Forcing close file '" + b + "'.");
  EXPECT_EQ(presenter.Shown[1], "Cannot again close file '" + b + "'.");
  EXPECT_EQ(presenter.Shown[2], "Forcing close of file '" + a + "'.");
}

TEST(TFile, CountsReadsAndWrites) {
  ScratchDir dir;
  uint32_t reads = ReadCount, writes = WriteCount;
  int64_t written = WriteBytes;
  TFile file;
  file.Charset = fcAnsi;
  ASSERT_TRUE(file.Open(dir.File("c.txt"), fmRewrite));
  file.WriteRaw("12345");
  file.Close();
  // The five bytes wait in the buffer and go out in a single write. With ANSI there is no mark, so
  // WriteBytes grows by exactly 5.
  EXPECT_EQ(WriteCount - writes, 1u);
  EXPECT_EQ(WriteBytes - written, 5);
  EXPECT_EQ(ReadFileLines(dir.File("c.txt")), Lines{"12345"});
  EXPECT_EQ(ReadCount - reads, 2u);  // the mark test and one window
}

}  // namespace

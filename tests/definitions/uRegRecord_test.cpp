#include "definitions/uRegRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/ScratchDir.h"

namespace {

constexpr uint32_t Sz = 1;      // REG_SZ
constexpr uint32_t Binary = 3;  // REG_BINARY

TRecordEntry Entry(TRecordKind Kind, std::string Key, std::string Name = {}, uint32_t Type = 0, std::string Data = {}) {
  TRecordEntry e;
  e.Kind = Kind;
  e.Key = std::move(Key);
  e.Name = std::move(Name);
  e.Type = Type;
  e.Data.assign(Data.begin(), Data.end());
  return e;
}
TRecordEntry Key(std::string Key) { return Entry(TRecordKind::CreatedKey, std::move(Key)); }
TRecordEntry NewValue(std::string Key, std::string Name) {
  return Entry(TRecordKind::NewValue, std::move(Key), std::move(Name));
}
TRecordEntry OldValue(std::string Key, std::string Name, uint32_t Type, std::string Data) {
  return Entry(TRecordKind::OldValue, std::move(Key), std::move(Name), Type, std::move(Data));
}

auto Fields(const TRecordEntry& E) { return std::tie(E.Kind, E.Key, E.Name, E.Type, E.Data); }

void ExpectSameEntries(const std::vector<TRecordEntry>& Read, const std::vector<TRecordEntry>& Expected) {
  ASSERT_EQ(Read.size(), Expected.size());
  for (size_t i = 0; i < Read.size(); ++i) EXPECT_TRUE(Fields(Read[i]) == Fields(Expected[i])) << "entry " << i;
}

// Every kind of entry, names and data the escapes must carry: default
// values, empty data, bytes of every sort.
TEST(RegRecord, TextReadsBackAsTheSameRecord) {
  const std::string bytes{'\0', '\t', '\n', '\\', '"', '\x7F', '\x80', '\xFF', 'x', '\r', '\x1B'};
  const std::vector<TRecordEntry> entries{
      Key("tkrfile"),
      Key("tkrfile\\shell\\EditIt"),  // the verb: the action without blanks
      NewValue(".tkr", ""),
      NewValue("tkrfile\\shell\\open", "EditFlags"),
      OldValue("tkrfile", "", Sz, std::string("Old\0", 4)),
      OldValue("tkrfile\\DefaultIcon", "", Binary, bytes),
      OldValue("tkrfile\\shell\\open\\command", "", Sz, ""),
  };
  TRegRecord record;
  TDefinitionRecord& d = record.FindOrAdd("tkr", {"open", "Edit it"});
  for (const TRecordEntry& e : entries) record.AddEntry(d, e);
  d.SetWritten(OldValue("tkrfile\\shell\\open\\command", "", Sz, "a.exe \"%1\"\n"));
  d.SetWritten(NewValue("tkrfile\\DefaultIcon", ""));  // a written value is noted with its type and data
  record.AddEntry(record.FindOrAdd("tkq", {}), Key("tkqfile"));

  TRegRecord read;
  read.Parse(record.Text());
  EXPECT_TRUE(read.LeftOutLines().empty());
  EXPECT_FALSE(read.LastLineCut());
  ASSERT_EQ(read.Definitions().size(), 2u);
  const TDefinitionRecord& r = read.Definitions()[0];
  EXPECT_EQ(r.Extension, "tkr");
  EXPECT_EQ(r.Actions, (std::vector<std::string>{"open", "Edit it"}));
  ExpectSameEntries(r.Entries, entries);
  ExpectSameEntries(r.Written, {OldValue("tkrfile\\shell\\open\\command", "", Sz, "a.exe \"%1\"\n"),
                                OldValue("tkrfile\\DefaultIcon", "", 0, "")});
  EXPECT_TRUE(read.Definitions()[1].Actions.empty());
  ExpectSameEntries(read.Definitions()[1].Entries, {Key("tkqfile")});
  EXPECT_EQ(read.Text(), record.Text());
}

// Registering again adds the definition's new notes to the end of the file,
// after other definitions' ones.
TEST(RegRecord, DefinitionTextAddedToTheFileJoinsTheDefinitionsEarlierEntries) {
  TRegRecord record;
  record.AddEntry(record.FindOrAdd("tkr", {"open"}), Key("tkrfile"));
  record.AddEntry(record.FindOrAdd("tkq", {"open"}), Key("tkqfile"));
  std::string text = record.Text();
  TDefinitionRecord& d = *record.Find("tkr", {"open"});
  const size_t from = d.Entries.size();
  record.AddEntry(d, NewValue("tkrfile\\shell\\open\\command", ""));
  d.SetWritten(OldValue("tkrfile\\shell\\open\\command", "", Sz, "r.exe"));
  text += TRegRecord::DefinitionText(d, from, d.Written);

  TRegRecord read;
  read.Parse(text);
  EXPECT_TRUE(read.LeftOutLines().empty());
  ASSERT_EQ(read.Definitions().size(), 2u);
  ExpectSameEntries(read.Definitions()[0].Entries, {Key("tkrfile"), NewValue("tkrfile\\shell\\open\\command", "")});
  ExpectSameEntries(read.Definitions()[0].Written, d.Written);
  ExpectSameEntries(read.Definitions()[1].Entries, {Key("tkqfile")});
}

TEST(RegRecord, ALastLineWithoutItsEndIsCut) {
  const struct {
    const char* text;
    bool cut;
  } cases[] = {{"", false}, {"# c\n", false}, {"# c", true}, {"definition\ttkr\n", false}, {"definition\ttkr", true}};
  for (const auto& c : cases) {
    TRegRecord record;
    record.Parse(c.text);
    EXPECT_EQ(record.LastLineCut(), c.cut) << c.text;
  }
}

TEST(RegRecord, DefinitionsAreFoundByExtensionAndActionsWithoutCase) {
  TRegRecord record;
  record.FindOrAdd("tkr", {"open", "Edit it"});
  const TDefinitionRecord* d = record.Find("TKR", {"OPEN", "edit IT"});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Extension, "tkr");
  EXPECT_EQ(&record.FindOrAdd("Tkr", {"Open", "Edit It"}), d);
  EXPECT_EQ(record.Find("tkr", {"Edit it", "open"}), nullptr);  // another order is another definition
  EXPECT_EQ(record.Find("tkr", {"open"}), nullptr);
  EXPECT_EQ(record.Find("tkr", {"open", "Edit it", "print"}), nullptr);
  EXPECT_EQ(record.Find("tk", {"open", "Edit it"}), nullptr);
}

// Two definitions of one extension share its type key; each has a verb of its own.
TEST(RegRecord, APlaceAnotherDefinitionHoldsIsFoundThere) {
  TRegRecord record;
  record.FindOrAdd("tkr", {"open"});
  record.FindOrAdd("tkr", {"print"});
  record.FindOrAdd("tkq", {"open"});
  TDefinitionRecord* open = record.Find("tkr", {"open"});
  TDefinitionRecord* print = record.Find("tkr", {"print"});
  TDefinitionRecord* other = record.Find("tkq", {"open"});
  record.AddEntry(*open, Key("tkrfile"));
  record.AddEntry(*open, Key("tkrfile\\shell\\open"));
  record.AddEntry(*print, OldValue("TKRFILE", "", Sz, "was"));
  record.AddEntry(*print, Key("TKRFILE"));
  record.AddEntry(*print, Key("tkrfile\\shell\\print"));

  const TRecordEntry shared = Key("tkrFile");
  EXPECT_EQ(record.FindHolder(shared, open), print);
  EXPECT_EQ(record.FindHolder(shared, print), open);
  const TRecordEntry* elsewhere = record.FindElsewhere(shared, open);
  ASSERT_NE(elsewhere, nullptr);
  EXPECT_TRUE(elsewhere->IsKey());  // the key, not the value of that key
  EXPECT_EQ(record.FindElsewhere(Key("tkrfile\\shell\\open"), open), nullptr);
  EXPECT_EQ(record.FindHolder(Key("tkrfile\\shell\\open"), nullptr), open);
  EXPECT_EQ(record.FindHolder(Key("tkrfile\\shell\\open"), print), open);
  EXPECT_EQ(record.FindElsewhere(OldValue("tkrfile", "", 0, ""), print), nullptr);

  EXPECT_EQ(record.FindOtherOfExtension(*open), print);
  EXPECT_EQ(record.FindOtherOfExtension(*print), open);
  EXPECT_EQ(record.FindOtherOfExtension(*other), nullptr);

  // Entries taken from a definition no longer hold their places.
  record.SetEntries(*print, {});
  EXPECT_EQ(record.FindHolder(shared, open), nullptr);
  record.Remove(open);
  EXPECT_EQ(record.FindHolder(shared, nullptr), nullptr);
}

// A record cut off or edited: what cannot be read back byte for byte is
// left out.
TEST(RegRecord, LinesOfADamagedRecordAreLeftOut) {
  // Lines 4 - 9 cannot be read back byte for byte or are of an unknown kind;
  // lines 10 - 15 name places registering the definition never writes; the
  // last line has no line end.
  const std::string text = ScratchDir::Read(std::string(TK_TEST_DATA_DIR) + "/damaged-record.undo");
  TRegRecord record;
  record.Parse(text);
  EXPECT_EQ(record.LeftOutLines(), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  ASSERT_EQ(record.Definitions().size(), 1u);
  ASSERT_EQ(record.Definitions()[0].Entries.size(), 1u);
  EXPECT_EQ(record.Definitions()[0].Entries[0].Data, (std::vector<uint8_t>{'o', 'k', 0}));
}

}  // namespace

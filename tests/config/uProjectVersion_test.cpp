/*
 * Checks how version texts become four numbers and how two such texts compare, then which
 * addresses may be used for updates. Parsing and comparing share one rule: numbers left unread
 * count as 0, so an unreadable text compares as a low version, and only the second result of
 * ParseVersion tells the difference. The address tests go from choosing the base address, through
 * the setting in the ini file, to the limits on schemes, hosts and redirections.
 */
#include "config/uProjectVersion.h"

#include <gtest/gtest.h>

#include "config/uDIniFile.h"
#include "support/FunctionLibraries.h"
#include "support/ScratchDir.h"

namespace {

class ProjectVersion : public FunctionLibrariesTest {};

TEST_F(ProjectVersion, ReadsFourNumbersAndStopsAtTheFirstThatDoesNotRead) {
  // Reading ends for good at the first bad number: 2.5.?.7 gives 2, 5, 0, 0 and the 7 is not used.
  // Text from the + on is ignored, a comma may group thousands, and 2147483647 is still read while
  // 2147483648 leaves 0.
  const struct {
    const char* Text;
    TProjectVersion Version;
  } cases[] = {
      {"2.5.0.1", {2, 5, 0, 1}},
      {"2.5.0.17+beta 3", {2, 5, 0, 17}},
      {"N/A", {}},
      {"", {}},
      {"3.1", {3, 1, 0, 0}},
      {"2.5.?.7", {2, 5, 0, 0}},
      {"two.5.0.1", {}},
      {"1,000.2.3.4", {1000, 2, 3, 4}},
      {"2.5.0.1\r\n", {2, 5, 0, 1}},
      {"1.2.3.2147483647", {1, 2, 3, 2147483647}},
      {"1.2.3.2147483648", {1, 2, 3, 0}},
      {"1.-2.3.4", {1, 0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseVersion(c.Text), c.Version) << c.Text;
}

// A number beyond the range, a negative one or other text would compare as
// some other version: such a text is unreadable.
TEST_F(ProjectVersion, TellsWhetherEveryNumberOfTheTextWasRead) {
  // N/A counts as readable although its numbers are all 0, while the empty text gives the same
  // zeros and does not.
  const struct {
    const char* Text;
    bool Readable;
  } cases[] = {
      {"2.5.0.1", true},     {"2.5.0.17+beta 3", true},
      {"N/A", true},         {"3.1", true},
      {"2.5.0.1\r\n", true}, {"1.2.3.2147483647", true},
      {"", false},           {"two.5.0.1", false},
      {"2.5.?.7", false},    {"1.2.3.2147483648", false},
      {"1.-2.3.4", false},   {"99999999999999999999999999.0.0.1", false},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected answer, so a ParseVersion that left it untouched
    // would fail the case.
    bool readable = !c.Readable;
    ParseVersion(c.Text, &readable);
    EXPECT_EQ(readable, c.Readable) << c.Text;
  }
}

TEST_F(ProjectVersion, TheFirstDifferingNumberDecides) {
  const struct {
    const char* Web;
    const char* Current;
    int Result;
  } cases[] = {
      {"2.5.0.1", "2.5.0.1", 0},  {"2.5.0.2", "2.5.0.1", 1},    {"2.4.0.9", "2.5.0.1", -1}, {"3.0.0.0", "2.9.9.9", 1},
      {"2.5.1.0", "2.5.0.99", 1}, {"2.5.0.1+rc", "2.5.0.1", 0}, {"garbage", "2.5.0.1", -1}, {"N/A", "0.0.0.0", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareVersions(c.Web, c.Current), c.Result) << c.Web << " / " << c.Current;
}

TEST(UpdateAddress, TheConfiguredAddressReplacesTheProgramsOwnWithAFinalSlash) {
  const std::string web = "https://www.example.invalid/Software/Typekeeper/";
  EXPECT_EQ(UpdateBaseAddress("", web), web);
  EXPECT_EQ(UpdateBaseAddress("https://updates.example.com/tk", web), "https://updates.example.com/tk/");
  EXPECT_EQ(UpdateBaseAddress("https://updates.example.com/tk/", web), "https://updates.example.com/tk/");

  ScratchDir dir;
  const std::string name = dir.Write("t.ini", "[Options]\nUpdateAddress=http://127.0.0.1:8080/tk\n");
  {
    TDIniFile ini(name);
    RWUpdateOptions(&ini, false);
    EXPECT_EQ(UpdateAddress, "http://127.0.0.1:8080/tk");
    // Never added where the file has none.
    ini.DeleteKey("Options", "UpdateAddress");
    // This read must replace the address kept from the first one, since UpdateAddress is a global
    // that outlives each call.
    RWUpdateOptions(&ini, false);
    EXPECT_EQ(UpdateAddress, "");
    RWUpdateOptions(&ini, true);
    EXPECT_FALSE(ini.KeyExists("Options", "UpdateAddress"));
  }
}

TEST(UpdateAddress, OnlyHttpsOrPlainHttpToThisComputer) {
  // With https the host is free; plain http needs this computer as the whole host. A host that
  // merely begins with the loopback number fails, and so does localhost before an @, where it is
  // only the user part. A port must be all digits, a bracketed host must be closed, and a scheme
  // without a host is refused.
  const struct {
    const char* Address;
    bool Allowed;
  } cases[] = {
      {"https://www.example.com/Software/Typekeeper/", true},
      {"HTTPS://www.example.com/", true},
      {"https://10.0.0.5:8443/tk/", true},
      {"http://127.0.0.1:49152/", true},
      {"http://LocalHost/tk/", true},
      {"http://[::1]:8080/", true},
      {"http://127.0.0.1", true},
      {"http://www.example.com/Software/Typekeeper/", false},
      {"http://10.0.0.5/", false},
      {"http://127.0.0.1.example.com/", false},
      {"http://localhost@www.example.com/", false},
      {"http://localhost:80x/", false},
      {"http://[::1/", false},
      {"ftp://127.0.0.1/", false},
      {"file:///C:/versions/", false},
      {"www.example.com/", false},
      {"https://", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(UpdateAddressAllowed(c.Address), c.Allowed) << c.Address;
}

TEST(UpdateAddress, ARedirectionNeverLeavesHttpsForPlainHttp) {
  // The fourth case is refused although plain http to this computer is allowed as an address of
  // its own: once on https, a redirection has to stay there. The last is refused because its plain
  // http target is another computer.
  const struct {
    const char* From;
    const char* To;
    bool Allowed;
  } cases[] = {
      {"https://a.example.com/v.txt", "https://b.example.com/v.txt", true},
      {"http://127.0.0.1:8080/v.txt", "http://localhost:8081/v.txt", true},
      {"http://127.0.0.1:8080/v.txt", "https://b.example.com/v.txt", true},
      {"https://a.example.com/v.txt", "http://127.0.0.1:8080/v.txt", false},
      {"http://127.0.0.1:8080/v.txt", "http://b.example.com/v.txt", false},
  };
  for (const auto& c : cases) EXPECT_EQ(UpdateRedirectionAllowed(c.From, c.To), c.Allowed) << c.From << " > " << c.To;
}

}  // namespace

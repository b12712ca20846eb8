// The registry access object against the real registry of the test's Wine
// prefix, under a key of its own in HKEY_CURRENT_USER.
#include "toolkit/uRegistry.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Tests TRegistry under a throwaway key that is removed before and after each test, so leftovers
// of a broken run do no harm. Plain Win32 calls stand beside the object where it should not be its
// own witness: to clean up, to see whether a key exists, and to write strings in the forms other
// programs leave. The access given to the constructor decides what an object may do, and a refused
// call shows as false or an empty string.
const std::string Base = "Software\\Typekeeper Tests\\Registry";

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, Base.c_str()); }
  void TearDown() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, Base.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, Base.c_str());
    // Goes last, as RegDeleteKeyA refuses a key that still has subkeys; anything else kept under
    // it therefore stays.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Typekeeper Tests");
  }
  static bool Exists(const std::string& Key) {
    HKEY k;
    // Any failure to open counts as absent, a refused access included.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, Key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
  }
};

TEST_F(RegistryTest, EachObjectGetsOnlyTheAccessItAsksFor) {
  TRegistry setOnly(raSetValue, rkCurrentUser);
  ASSERT_TRUE(setOnly.OpenKey(Base, true));
  EXPECT_TRUE(setOnly.WriteString("Name", "value"));
  // No right to query: the value is there but cannot be read back through this object.
  EXPECT_EQ(setOnly.ReadString("Name"), "");
  EXPECT_FALSE(setOnly.ValueExists("Name"));

  TRegistry reader(raRead, rkCurrentUser);
  EXPECT_FALSE(reader.OpenKey(Base + "\\New", true));
  EXPECT_FALSE(reader.CreateKey(Base + "\\New"));
  // Asked through Win32, to show that the two refused calls did not create the key all the same.
  EXPECT_FALSE(Exists(Base + "\\New"));
  ASSERT_TRUE(reader.OpenKey(Base, false));
  EXPECT_EQ(reader.ReadString("Name"), "value");
  EXPECT_FALSE(reader.WriteString("Name", "changed"));
  EXPECT_FALSE(reader.DeleteValue("Name"));
  EXPECT_EQ(reader.ReadString("Name"), "value");
}

TEST_F(RegistryTest, ValuesKeepTheirTypes) {
  TRegistry reg(raReadWrite, rkCurrentUser);
  // Leading and trailing backslashes name the same key.
  ASSERT_TRUE(reg.OpenKey("\\" + Base + "\\", true));
  EXPECT_EQ(reg.CurrentPath(), Base);
  const uint8_t bytes[] = {1, 0, 0, 0, 0xff};
  // The empty name stands for the key's default value, which GetValueNames later lists as "".
  EXPECT_TRUE(reg.WriteString("", "default"));
  EXPECT_TRUE(reg.WriteInteger("Number", 42));
  EXPECT_TRUE(reg.WriteBinaryData("Bytes", bytes, sizeof(bytes)));
  // Other programs store strings without terminator, or several.
  HKEY raw;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, Base.c_str(), 0, KEY_SET_VALUE, &raw), ERROR_SUCCESS);
  // Three bytes are the letters alone, without a terminating zero.
  RegSetValueExA(raw, "Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3);
  // Eight characters and two zeros make the 10 bytes.
  RegSetValueExA(raw, "Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%TEMP%\\x\0\0"), 10);
  RegCloseKey(raw);

  EXPECT_EQ(reg.ReadString(""), "default");
  EXPECT_EQ(reg.ReadString("Bare"), "abc");
  // Both zeros are dropped, and the variable is returned unexpanded.
  EXPECT_EQ(reg.ReadString("Expand"), "%TEMP%\\x");
  EXPECT_EQ(reg.ReadString("Number"), "");  // not a string
  EXPECT_EQ(reg.ReadString("Missing"), "");
  EXPECT_EQ(reg.ReadInteger("Number", 7), 42u);
  // The first four bytes would read as 1 in a little-endian number; the default of 7 shows that
  // binary data is not taken for an integer.
  EXPECT_EQ(reg.ReadInteger("Bytes", 7), 7u);
  std::vector<uint8_t> data;
  EXPECT_TRUE(reg.ReadBinaryData("Bytes", data));
  EXPECT_EQ(data, std::vector<uint8_t>(bytes, bytes + sizeof(bytes)));
  EXPECT_FALSE(reg.ReadBinaryData("Missing", data));

  EXPECT_TRUE(reg.DeleteValue("Bare"));
  std::vector<std::string> names = reg.GetValueNames();
  // The registry promises no order of enumeration.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"", "Bytes", "Expand", "Number"}));
}

TEST_F(RegistryTest, DeleteKeyNeverTakesSubkeysWithIt) {
  TRegistry reg(raReadWrite, rkCurrentUser);
  ASSERT_TRUE(reg.CreateKey(Base + "\\Parent\\Child"));
  ASSERT_TRUE(reg.OpenKeyReadOnly(Base + "\\Parent"));
  EXPECT_TRUE(reg.HasSubKeys());
  EXPECT_EQ(reg.GetKeyNames(), std::vector<std::string>{"Child"});
  // With the key closed, the refusal below comes from the child and not from this object's handle.
  reg.CloseKey();

  EXPECT_FALSE(reg.DeleteKey(Base + "\\Parent"));
  EXPECT_TRUE(Exists(Base + "\\Parent\\Child"));
  EXPECT_TRUE(reg.DeleteKey(Base + "\\Parent\\Child"));
  // The call that failed above succeeds once the child is gone.
  EXPECT_TRUE(reg.DeleteKey(Base + "\\Parent"));
  EXPECT_FALSE(reg.KeyExists(Base + "\\Parent"));
  EXPECT_FALSE(reg.DeleteKey("\\"));  // never the root
}

}  // namespace

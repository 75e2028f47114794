/*
 * Checks the record store on disk: where its root lies, how key names become folder names, how
 * values are kept, and what a damaged or unusable store answers. Tests that depend on the root
 * first set the environment through ScopedEnv, then open the current user's key, which finds the
 * root from those variables, and work down to Software and its subkeys. The guards have to stand
 * before that key is opened and stay until the test ends, because the environment is shared by the
 * whole process. Results are checked through the keys and also directly in the folders.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestUtil.h"
#include "platform/RecordStore.h"

namespace fs = std::filesystem;

namespace {

// Sets or unsets one variable for a scope. Guards for the same variable may be stacked: they are
// destroyed in reverse order and each puts back what it found, so the outermost restores the first
// state.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    const char* old = std::getenv(name);
    m_had = old != nullptr;
    // Copied, because the setenv below may invalidate the pointer getenv returned.
    if (old) m_old = old;
    // Null removes the variable, while "" leaves it set but empty; the tests use both.
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_had)
      setenv(m_name.c_str(), m_old.c_str(), 1);
    else
      unsetenv(m_name.c_str());
  }

 private:
  std::string m_name, m_old;
  // Tells an absent variable from an empty one, which m_old alone could not.
  bool m_had = false;
};

TEST(RecordStore, RootFollowsTheEnvironment) {
  ScopedEnv store("QUILLMAR_STORE_DIR", "/x/store");
  EXPECT_EQ(qmr::RecordStoreRoot(), "/x/store");
  // Stacked on the guard above: with the store variable gone, the configuration folder decides.
  ScopedEnv noStore("QUILLMAR_STORE_DIR", nullptr);
  ScopedEnv xdg("XDG_CONFIG_HOME", "/x/config");
  EXPECT_EQ(qmr::RecordStoreRoot(), "/x/config/quillmar");
  ScopedEnv relXdg("XDG_CONFIG_HOME", "relative");  // not absolute: ignored
  ScopedEnv home("HOME", "/x/home");
  EXPECT_EQ(qmr::RecordStoreRoot(), "/x/home/.config/quillmar");
  // An empty value counts like an absent one, so HOME still decides.
  ScopedEnv noXdg("XDG_CONFIG_HOME", "");
  EXPECT_EQ(qmr::RecordStoreRoot(), "/x/home/.config/quillmar");
}

// The store's folder is made below a home or a configuration folder's
// parent that exists, never with a home of its own; the store variable's
// folder is made with its parents, as asked.
TEST(RecordStore, TheStoreIsMadeUnderAnExistingHomeOnly) {
  const std::string tmp = qmrtest::MakeTempDir();
  // The store variable outranks the other two, so a value inherited from the caller would defeat
  // every case.
  ScopedEnv noStore("QUILLMAR_STORE_DIR", nullptr);
  struct Case {
    std::string home, xdg;
    bool made;
    std::string root;       // the store's folder
    std::string neverMade;  // a folder that must not appear
  } cases[] = {
      {tmp + "/no-home", "", false, tmp + "/no-home/.config/quillmar", tmp + "/no-home"},
      {tmp + "/home", "", true, tmp + "/home/.config/quillmar", ""},
      {tmp + "/home", tmp + "/no-parent/config", false, tmp + "/no-parent/config/quillmar", tmp + "/no-parent"},
      {tmp + "/home", tmp + "/config", true, tmp + "/config/quillmar", ""},
  };
  // The only folder made beforehand. In the third case this home exists, yet opening must fail
  // without falling back to it, since the configuration folder's parent is missing.
  fs::create_directory(tmp + "/home");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    ScopedEnv home("HOME", c.home.c_str());
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg.c_str());
    // The root is named even in the cases where it cannot be made.
    EXPECT_EQ(qmr::RecordStoreRoot(), c.root);
    qmr::RecordKey user;
    EXPECT_EQ(qmr::RecordKey::OpenCurrentUser(user) == qmr::REC_SUCCESS, c.made);
    EXPECT_EQ(fs::is_directory(c.root), c.made);
    if (!c.neverMade.empty()) {
      EXPECT_FALSE(fs::exists(c.neverMade));
    }
  }
}

TEST(RecordStore, FolderNamesAreEscapedAndFoldCase) {
  EXPECT_EQ(qmr::RecordKeyFolderName("Job-Default"), "k.job-default");
  EXPECT_EQ(qmr::RecordKeyFolderName("JOB-default"), "k.job-default");
  EXPECT_EQ(qmr::RecordKeyFolderName(".."), "k.%2E%2E");
  EXPECT_EQ(qmr::RecordKeyFolderName("a/b c"), "k.a%2Fb%20c");
  // The escape sign is itself escaped, so a key named "%2F" cannot share the folder of "/", which
  // is "%2F" after the prefix.
  EXPECT_EQ(qmr::RecordKeyFolderName("%"), "k.%25");
  EXPECT_EQ(qmr::RecordKeyFolderName("\xE9"), "k.%E9");
  EXPECT_EQ(qmr::RecordKeyFolderName(CString(std::string("\0", 1))), "k.%00");
  EXPECT_EQ(qmr::RecordKeyFolderName(""), "");
  // 256 characters are too many for a key name; CreateKey answers REC_INVALID_NAME for that length
  // in the next test.
  EXPECT_EQ(qmr::RecordKeyFolderName(CString(std::string(256, 'a'))), "");
  // Escaping would turn 100 slashes into 300 characters, more than common file systems take for
  // one name. Such a key gets "h." and 32 more characters instead.
  std::string hashed = qmr::RecordKeyFolderName(CString(std::string(100, '/')));
  EXPECT_EQ(hashed.size(), 34u);
  EXPECT_EQ(hashed.rfind("h.", 0), 0u);
  EXPECT_NE(hashed, qmr::RecordKeyFolderName(CString(std::string(101, '/'))));
}

TEST(RecordStore, KeysAndValues) {
  std::string root = qmrtest::MakeTempDir() + "/deep/store";
  ScopedEnv store("QUILLMAR_STORE_DIR", root.c_str());
  qmr::RecordKey user;
  ASSERT_EQ(qmr::RecordKey::OpenCurrentUser(user), qmr::REC_SUCCESS);
  struct stat st;
  ASSERT_EQ(stat(root.c_str(), &st), 0);
  // The mask drops the file type bits; what remains gives access to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  qmr::RecordKey sw, a, b;
  EXPECT_EQ(user.OpenKey("Software", sw), qmr::REC_SUCCESS);  // always there
  EXPECT_EQ(sw.OpenKey("Missing", a), qmr::REC_NOT_FOUND);
  EXPECT_FALSE(a.IsOpen());
  EXPECT_EQ(sw.CreateKey("Vendor", a), qmr::REC_SUCCESS);
  EXPECT_EQ(sw.CreateKey("Vendor", b), qmr::REC_SUCCESS);  // opens the existing one
  EXPECT_EQ(a.Folder(), b.Folder());
  EXPECT_EQ(sw.OpenKey("VENDOR", b), qmr::REC_SUCCESS);
  // An empty name opens the key itself.
  EXPECT_EQ(sw.OpenKey("", b), qmr::REC_SUCCESS);
  EXPECT_EQ(b.Folder(), sw.Folder());
  EXPECT_EQ(sw.CreateKey(CString(std::string(256, 'x')), b), qmr::REC_INVALID_NAME);

  DWORD type = 0;
  std::string data;
  EXPECT_EQ(a.QueryValue("v", &type, &data), qmr::REC_NOT_FOUND);
  // The explicit length keeps the leading NUL from ending the text. The literal is split because
  // the "e" of "end" would otherwise be read as a further hex digit of \xFF.
  std::string binary(
      "\0\r\n\xFF"
      "end",
      7);
  EXPECT_EQ(a.SetValue("Bin", qmr::REC_BINARY, binary), qmr::REC_SUCCESS);
  EXPECT_EQ(a.SetValue("Text", qmr::REC_SZ, "hello"), qmr::REC_SUCCESS);
  EXPECT_EQ(a.SetValue("text", qmr::REC_SZ, "again"), qmr::REC_SUCCESS);  // same value
  EXPECT_EQ(a.QueryValue("BIN", &type, &data), qmr::REC_SUCCESS);
  EXPECT_EQ(data, binary);
  EXPECT_EQ(type, qmr::REC_BINARY);
  EXPECT_EQ(a.QueryValue("Text", &type, &data), qmr::REC_SUCCESS);
  EXPECT_EQ(data, "again");
  std::vector<qmr::RecordValue> all;
  EXPECT_EQ(a.QueryAllValues(all), qmr::REC_SUCCESS);
  // Bin and Text: the lower-case "text" replaced a value and added none.
  EXPECT_EQ(all.size(), 2u);

  // Both or none: one replacement of the values file.
  EXPECT_EQ(a.SetValues({{"x", qmr::REC_SZ, "1"}, {"y", qmr::REC_SZ, "2"}}), qmr::REC_SUCCESS);
  EXPECT_EQ(a.QueryAllValues(all), qmr::REC_SUCCESS);
  EXPECT_EQ(all.size(), 4u);
  EXPECT_EQ(a.SetValues({{"ok", qmr::REC_SZ, "1"}, {CString(std::string(300, 'n')), qmr::REC_SZ, "2"}}),
            qmr::REC_INVALID_NAME);
  // "ok" was valid and came first, but the 300-character name beside it refused the whole call.
  EXPECT_EQ(a.QueryValue("ok", &type, &data), qmr::REC_NOT_FOUND);

  // No temporary file is left behind.
  for (const auto& e : fs::directory_iterator(a.Folder())) EXPECT_EQ(e.path().filename(), "values");
}

TEST(RecordStore, InterruptedOrDamagedWritesLeaveARecord) {
  std::string root = qmrtest::MakeTempDir();
  ScopedEnv store("QUILLMAR_STORE_DIR", root.c_str());
  qmr::RecordKey user, sw, k;
  ASSERT_EQ(qmr::RecordKey::OpenCurrentUser(user), qmr::REC_SUCCESS);
  user.OpenKey("Software", sw);
  sw.CreateKey("K", k);
  ASSERT_EQ(k.SetValue("v", qmr::REC_SZ, "old"), qmr::REC_SUCCESS);
  // A crash before the rename leaves a temporary file: the old record stands,
  // and the next write still succeeds.
  ASSERT_TRUE(
      qmrtest::WriteFile(k.Folder() + "/values.tmp." + std::to_string(getpid()) + ".0", "QMRREC1\n1 1 3\nvnew"));
  DWORD type = 0;
  std::string data;
  EXPECT_EQ(k.QueryValue("v", &type, &data), qmr::REC_SUCCESS);
  EXPECT_EQ(data, "old");
  EXPECT_EQ(k.SetValue("v", qmr::REC_SZ, "new"), qmr::REC_SUCCESS);
  EXPECT_EQ(k.QueryValue("v", &type, &data), qmr::REC_SUCCESS);
  EXPECT_EQ(data, "new");

  // Damaged files are reported, never over-read, and replaced by a write.
  const char* damaged[] = {"",
                           "QMRREC1\n1 1 99999\nv",
                           "QMRREC1\n1 999 1\n",
                           "garbage",
                           "QMRREC1\n1 1 1\nvx",
                           "QMRREC1\n-1 1 1\nvx\n",
                           "QMRREC1\n1 1 18446744073709551616\nv"};
  // Each text replaces the values file and is read with no write between. The first record
  // promises 99999 bytes and has none; the last gives a length of 2^64, one more than 64 bits
  // hold.
  for (const char* text : damaged) {
    ASSERT_TRUE(qmrtest::WriteFile(k.Folder() + "/values", text));
    EXPECT_EQ(k.QueryValue("v", &type, &data), qmr::REC_CORRUPT) << text;
  }
  // Starts from the last damaged text: a write must not fail on what it replaces, or the key would
  // stay unusable.
  EXPECT_EQ(k.SetValue("v", qmr::REC_SZ, "fresh"), qmr::REC_SUCCESS);
  EXPECT_EQ(k.QueryValue("v", &type, &data), qmr::REC_SUCCESS);
  EXPECT_EQ(data, "fresh");

  // A planted link is not followed.
  std::string outside = qmrtest::MakeTempDir();
  // "k.link" is the folder name of the key "link", so both calls below meet the symbolic link.
  ASSERT_EQ(symlink(outside.c_str(), (sw.Folder() + "/k.link").c_str()), 0);
  qmr::RecordKey linked;
  EXPECT_EQ(sw.OpenKey("link", linked), qmr::REC_ACCESS_DENIED);
  EXPECT_NE(sw.CreateKey("link", linked), qmr::REC_SUCCESS);
  EXPECT_TRUE(fs::is_empty(outside));
}

TEST(RecordStore, UnusableRootFailsCleanly) {
  std::string dir = qmrtest::MakeTempDir();
  ASSERT_TRUE(qmrtest::WriteFile(dir + "/file", "x"));
  // The parent is a regular file, so the folder cannot be made whatever rights the test runs with.
  ScopedEnv store("QUILLMAR_STORE_DIR", (dir + "/file/store").c_str());
  qmr::RecordKey user;
  EXPECT_NE(qmr::RecordKey::OpenCurrentUser(user), qmr::REC_SUCCESS);
  EXPECT_FALSE(user.IsOpen());
  qmr::RecordKey k;
  // Calls on a key that never opened return an error too.
  EXPECT_NE(user.OpenKey("Software", k), qmr::REC_SUCCESS);
  EXPECT_NE(user.SetValue("v", qmr::REC_SZ, "x"), qmr::REC_SUCCESS);
}

}  // namespace

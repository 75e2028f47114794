// A record of last-used values survives a process killed in the middle of a
// save: a child saves the record over and over and is killed (SIGKILL) at a
// random moment; the record read back is then the one saved before or the
// one being saved, whole, never a mixture or a torn file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "platform/RecordStore.h"
#include "platform/Time.h"
#include "tuning/KVItemContainer.h"
#include "tuning/RTDRegistry.h"
#include "tuning/RunTimeDataDef.h"

namespace {

constexpr int kValues = 120;
const char kRecordName[] = "KillTest-Default";

// The text of value i in save number g; the length varies with g, so that
// saves differ in size and a torn file would show.
std::string ValueText(long g, int i) {
  return std::to_string(g) + "-" + std::to_string(i) + std::string(g % 5 * 20, 'x');
}

void SaveGeneration(long g) {
  CKVItemContainer values;
  for (int i = 1; i <= kValues; ++i) values.SetText(MakeRTDReference(i), ValueText(g, i).c_str(), 0);
  SaveRTDValuesToRegistry(kRecordName, &values);
}

// The save number the record holds, or -1 when there is no record; every
// value must belong to that one save.
long ReadGeneration() {
  CKVItemContainer values;
  CString date;
  if (!LoadRTDValuesFromRegistry(kRecordName, &values, date)) return -1;
  EXPECT_GT(ParseTimeStamp(date).GetTime(), 0) << "the date of the record is not whole: " << date.str();
  EXPECT_EQ(values.GetCount(), kValues) << "the record does not hold a whole save";
  CString first;
  if (!values.GetText(MakeRTDReference(1), first)) {
    ADD_FAILURE() << "the record lacks its first value";
    return -2;
  }
  const long g = std::stol(first.str());
  for (int i = 1; i <= kValues; ++i) {
    CString text;
    EXPECT_TRUE(values.GetText(MakeRTDReference(i), text) && text.str() == ValueText(g, i))
        << "value " << i << " is not that of save " << g << ": " << text.str();
  }
  return g;
}

// The folder of the record (its parents exist once a save has run).
std::string RecordFolder() {
  qmr::RecordKey user;
  EXPECT_EQ(qmr::RecordKey::OpenCurrentUser(user), qmr::REC_SUCCESS);
  return user.Folder() + "/" + qmr::RecordKeyFolderName("Software") + "/" + qmr::RecordKeyFolderName("Velmor") + "/" +
         qmr::RecordKeyFolderName("Quillset") + "/" + qmr::RecordKeyFolderName(kRecordName);
}

// The stored file itself reads as a whole record (not merely one the reader
// can make sense of).
void ExpectStoredFileIsWhole() {
  qmr::RecordKey user, software, maker, product, record;
  ASSERT_EQ(qmr::RecordKey::OpenCurrentUser(user), qmr::REC_SUCCESS);
  ASSERT_EQ(user.OpenKey("Software", software), qmr::REC_SUCCESS);
  ASSERT_EQ(software.OpenKey("Velmor", maker), qmr::REC_SUCCESS);
  ASSERT_EQ(maker.OpenKey("Quillset", product), qmr::REC_SUCCESS);
  ASSERT_EQ(product.OpenKey(kRecordName, record), qmr::REC_SUCCESS);
  std::vector<qmr::RecordValue> stored;
  EXPECT_EQ(record.QueryAllValues(stored), qmr::REC_SUCCESS);
  EXPECT_EQ(stored.size(), 2u);
}

}  // namespace

TEST(RTDRecordKillTest, RecordIsOldOrNewAfterKillDuringSave) {
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delayUs(0, 25000);
  long last = -1;  // the last save seen whole
  int rounds = 0, progressed = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (; rounds < 40 && std::chrono::steady_clock::now() < deadline; ++rounds) {
    if (rounds % 4 == 0) {
      // Now and then the record is new: a kill may then fall into its making.
      std::filesystem::remove_all(RecordFolder());
      last = -1;
    }
    const long start = last + 1;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (long g = start;; ++g) SaveGeneration(g);
    }
    usleep(static_cast<useconds_t>(rounds % 4 == 0 ? delayUs(rng) / 8 : delayUs(rng)));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    const long g = ReadGeneration();
    if (g == -1) {
      // No save has finished yet; once one has, the record never goes away.
      EXPECT_EQ(last, -1) << "the record vanished in round " << rounds;
      continue;
    }
    ExpectStoredFileIsWhole();
    // The old record (the last one seen) or one of the child's saves.
    EXPECT_TRUE(g == last || g >= start) << "round " << rounds << ": save " << g << " after " << last;
    if (g > last) ++progressed;
    last = std::max(last, g);
    if (HasFailure()) break;
  }
  EXPECT_GT(progressed, 0) << "no save finished in " << rounds << " rounds";
}

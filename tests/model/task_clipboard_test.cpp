#include "model/task_clipboard.h"

#include <gtest/gtest.h>

#include <QRectF>
#include <QStringList>

#include "model/task_table.h"

namespace {

const QString kNoSpace = "タスクの空きスペースがありません";
const QString kNotTasks = "クリップボードにタスクがありません";
const QString kA = "DLY：1000ミリ秒待つ";
const QString kB = "BEP：ビープ音を鳴らす";
const QString kC = "NOP：何もしない";

// Texts in consecutive slots from `first`, each linked to the next and the
// last to `last_link`, in a column from (left, 20).
void Lay(TaskTable& t, int first, const QStringList& texts, int last_link, float left = 20) {
  for (int i = 0; i < texts.size(); ++i) {
    TaskRecord& r = t[first + i];
    r.text = texts[i];
    r.link = QString::number(i + 1 < texts.size() ? first + i + 1 : last_link);
    r.left = left;
    r.top = 20 + 80 * float(i);
  }
}

// The start task, then A, B, C and a joint in slots 0..4.
TaskTable StartABC() {
  TaskTable t;
  t.Clear();
  Lay(t, 0, {kStartText, kA, kB, kC, kJointText}, -1);
  return t;
}

void LeaveFree(TaskTable& t, int free) {
  for (int i = 0; i < kSlotCount && t.FreeSlotCount() > free; ++i)
    if (t[i].Free()) t[i].text = kC;
}

bool SameTable(const TaskTable& a, const TaskTable& b) {
  for (int i = 0; i < kSlotCount; ++i)
    if (a[i].text != b[i].text || a[i].link != b[i].link || a[i].left != b[i].left || a[i].top != b[i].top)
      return false;
  return true;
}

// One record of clipboard text.
QString Record(int number, const QString& text, const QString& link, const QString& left = " 0 ",
               const QString& top = " 0 ") {
  return QStringLiteral("----- ----- ----- %1\r\n%2\r\n%3\r\n%4\r\n%5\r\n")
      .arg(number, 5, 10, QChar(u'0'))
      .arg(text, link, left, top);
}

TEST(TaskClipboard, CopyKeepsLinksInsideAndGivesLeavingLinksAJoint) {
  const TaskTable t = StartABC();
  // A and B of start → A → B → C → joint: A → B kept, B → C dropped.
  const TaskClip clip = CopyTasks(t, {1, 2});
  ASSERT_EQ(clip.size(), 3u);
  EXPECT_EQ(clip[0].text, kA);
  EXPECT_EQ(clip[0].next, 1);
  EXPECT_EQ(clip[1].text, kB);
  EXPECT_EQ(clip[1].next, 2);
  EXPECT_EQ(clip[2].text, kJointText);
  EXPECT_EQ(clip[2].next, -1);
  // From the group's corner; the new joint lies under B.
  EXPECT_EQ(clip[0].top, 0);
  EXPECT_EQ(clip[1].top, 80);
  EXPECT_EQ(clip[2].top, 80);
  EXPECT_EQ(clip[2].left, clip[1].left);

  // C with its own joint: the joint goes along, no new one.
  const TaskClip with_joint = CopyTasks(t, {3, 4});
  ASSERT_EQ(with_joint.size(), 2u);
  EXPECT_EQ(with_joint[0].next, 1);
  EXPECT_EQ(with_joint[1].source, 4);

  // The start task is never copied, nor a joint without its task.
  EXPECT_TRUE(CopyTasks(t, {0}).empty());
  EXPECT_TRUE(CopyTasks(t, {4}).empty());
  EXPECT_TRUE(CopyTasks(t, {7, -3, 900}).empty());
  const TaskClip with_start = CopyTasks(t, {0, 1});
  ASSERT_EQ(with_start.size(), 2u);
  EXPECT_EQ(with_start[0].text, kA);
}

TEST(TaskClipboard, TextIsTheFileRecordFormAndReadsBack) {
  TaskTable t = StartABC();
  t[1].left = -3.7f;
  const TaskClip clip = CopyTasks(t, {1, 2, 3, 4});
  const QString text = ClipText(clip);
  EXPECT_TRUE(text.startsWith("----- ----- ----- 00000\r\n" + kA + "\r\n1\r\n 0 \r\n 0 \r\n")) << text.toStdString();
  EXPECT_EQ(text.count("\r\n"), 4 * 5);
  const Result<TaskClip> read = ReadClipText(text);
  ASSERT_TRUE(read) << read.message().toStdString();
  ASSERT_EQ(read->size(), clip.size());
  for (size_t k = 0; k < clip.size(); ++k) {
    EXPECT_EQ((*read)[k].text, clip[k].text);
    EXPECT_EQ((*read)[k].next, clip[k].next);
    EXPECT_EQ((*read)[k].left, clip[k].left);
    EXPECT_EQ((*read)[k].top, clip[k].top);
  }
  // LF line ends, as an editor may save them, read the same.
  QString lf = text;
  EXPECT_TRUE(ReadClipText(lf.replace("\r\n", "\n")));
}

TEST(TaskClipboard, TextThatIsNoTasksIsRefused) {
  const QString task = Record(0, kA, "1") + Record(1, kJointText, "-1");
  QString many;
  for (int k = 0; k < 513; ++k) many += Record(k, kA, k == 512 ? "0" : QString::number(k + 1));
  struct Case {
    const char* what;
    QString text;
    QString message;
  };
  const auto line = [](int n) { return QStringLiteral("クリップボードのタスクを読めません（%1 行目）").arg(n); };
  const Case cases[] = {
      {"empty", "", kNotTasks},
      {"prose", "こんにちは\nworld\n", kNotTasks},
      {"cut short", task.left(task.size() - 5), "クリップボードのタスクが途中で終わっています"},
      {"second separator", Record(0, kA, "1") + Record(1, kJointText, "-1").mid(1), line(6)},
      {"free slot", Record(0, "", "-1"), line(2)},
      {"control character", Record(0, kA + "\t", "1") + Record(1, kJointText, "-1"), line(2)},
      {"lone CR inside the text", Record(0, "DLY\r1", "1") + Record(1, kJointText, "-1"), line(2)},
      {"no code page 932 code", Record(0, kA, "1") + Record(1, "NOP：\U0001F600", "2") + Record(2, kJointText, "-1"),
       "クリップボードのタスクに保存できない文字が含まれています（7 行目）"},
      {"start task", Record(0, kStartText, "1") + Record(1, kJointText, "-1"),
       "開始の命令は貼り付けられません（2 行目）"},
      {"link not a number", Record(0, kA, "x1") + Record(1, kJointText, "-1"), line(3)},
      {"link with a blank", Record(0, kA, " 1") + Record(1, kJointText, "-1"), line(3)},
      {"link beyond", Record(0, kA, "2") + Record(1, kJointText, "-1"), line(3)},
      {"link to itself", Record(0, kA, "0"), line(3)},
      {"left not a number", Record(0, kA, "1", "abc") + Record(1, kJointText, "-1"), line(4)},
      {"top beyond a float", Record(0, kA, "1", " 0 ", "1e39") + Record(1, kJointText, "-1"), line(5)},
      {"task without link", Record(0, kA, "-1"), line(3)},
      {"joint with a link", Record(0, kA, "1") + Record(1, kJointText, "0"), line(8)},
      {"two tasks to each other", Record(0, kA, "1") + Record(1, kB, "0"), line(3)},
      {"joint of two", Record(0, kA, "2") + Record(1, kB, "2") + Record(2, kJointText, "-1"), line(8)},
      {"joint of none", task + Record(2, kJointText, "-1"), line(12)},
      {"more than a table holds", many, kNoSpace},
  };
  for (const Case& c : cases) {
    const Result<TaskClip> read = ReadClipText(c.text);
    ASSERT_FALSE(read) << c.what;
    EXPECT_EQ(read.message(), c.message) << c.what;
  }
  EXPECT_TRUE(ReadClipText(task));
}

TEST(TaskClipboard, PasteTakesLowestFreeSlotsOrRefusesWhole) {
  const TaskClip clip = CopyTasks(StartABC(), {1, 2});  // A → B → joint
  for (int free : {2, 3}) {
    TaskTable t;
    LeaveFree(t, free);
    const TaskTable before = t;
    const Result<std::vector<int>> pasted = PasteTasks(t, clip, {100, 50});
    if (free < 3) {
      ASSERT_FALSE(pasted);
      EXPECT_EQ(pasted.message(), kNoSpace);
      EXPECT_TRUE(SameTable(t, before));
      continue;
    }
    ASSERT_TRUE(pasted) << pasted.message().toStdString();
    const std::vector<int>& s = *pasted;
    EXPECT_EQ(s, (std::vector<int>{509, 510, 511}));
    EXPECT_EQ(t[s[0]].text, kA);
    EXPECT_EQ(t[s[0]].link, QString::number(s[1]));
    EXPECT_EQ(t[s[1]].link, QString::number(s[2]));
    EXPECT_EQ(t[s[2]].text, kJointText);
    EXPECT_EQ(t[s[2]].link, "-1");
    EXPECT_EQ(t[s[0]].left, 100);
    EXPECT_EQ(t[s[1]].top, 130);
    // Each box above its joint.
    const std::vector<int>& order = t.StackingOrder();
    EXPECT_GT(std::find(order.begin(), order.end(), s[1]) - order.begin(),
              std::find(order.begin(), order.end(), s[2]) - order.begin());
    EXPECT_EQ(t.FreeSlotCount(), 0);
  }
}

TEST(TaskClipboard, FreePlaceKeepsOffOtherBoxes) {
  const TaskTable t = StartABC();  // a column at left 20, tops 20 .. 340
  const TaskClip clip = CopyTasks(t, {1});
  EXPECT_EQ(FreePlace(t, clip, {400, 20}), QPointF(400, 20));  // nothing there
  const QPointF moved = FreePlace(t, clip, {30, 30});
  const QRectF pasted(moved, QSizeF(kBoxWidth, kBoxHeight));
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(pasted.intersects(QRectF(t[i].left, t[i].top, kBoxWidth, kBoxHeight))) << i;
  EXPECT_EQ(moved.x(), 30);
  EXPECT_GT(moved.y(), 30);
}

TEST(TaskClipboard, RemoveKeepsChainsJoined) {
  struct Case {
    const char* what;
    std::vector<int> removed;
    std::vector<QString> links;  // of slots 0..3 afterwards ("" when free)
    bool joint_stays;            // slot 4
  };
  const Case cases[] = {
      {"middle task", {2}, {"1", "3", "", "4"}, true},
      {"two in the middle", {1, 2}, {"3", "", "", "4"}, true},
      {"last task: its joint is taken over", {3}, {"1", "2", "4", ""}, true},
      {"all but the start", {1, 2, 3}, {"4", "", "", ""}, true},
      {"the start task stays", {0, 1}, {"2", "", "3", "4"}, true},
  };
  for (const Case& c : cases) {
    TaskTable t = StartABC();
    ASSERT_TRUE(RemoveTasks(t, c.removed)) << c.what;
    for (int i = 0; i < 4; ++i) {
      if (c.links[size_t(i)].isEmpty())
        EXPECT_TRUE(t[i].Free()) << c.what << " " << i;
      else
        EXPECT_EQ(t[i].link, c.links[size_t(i)]) << c.what << " " << i;
    }
    EXPECT_EQ(t[4].IsJoint(), c.joint_stays) << c.what;
    EXPECT_EQ(t.FreeSlotCount(), kSlotCount - 5 + int(c.removed.size()) - (c.removed.front() == 0 ? 1 : 0));
  }

  // A task together with its joint: the task before ends in a fresh joint.
  TaskTable t = StartABC();
  ASSERT_TRUE(RemoveTasks(t, {3, 4}));
  const int joint = t.Next(2);
  ASSERT_GE(joint, 0);
  EXPECT_EQ(t[joint].text, kJointText);
  EXPECT_EQ(t[joint].top, t[2].top);

  // In a loop of three, A → B → C → A with the start task on A: removing A
  // joins the start task to B; C, which would then link B to C and C to B,
  // ends in a joint.
  t.Clear();
  Lay(t, 0, {kStartText, kA, kB, kC}, 1);
  ASSERT_TRUE(RemoveTasks(t, {1}));
  EXPECT_EQ(t[0].link, "2");
  EXPECT_EQ(t[2].link, "3");
  EXPECT_EQ(t[t.Next(3)].text, kJointText);
}

TEST(TaskClipboard, RemoveRefusesWithoutRoomForJoints) {
  // Three tasks join on A, which ends in its joint; A and the joint go, and
  // each of the three needs a joint of its own: three slots, two freed.
  TaskTable t;
  t.Clear();
  Lay(t, 0, {kStartText, kA, kJointText}, -1);
  Lay(t, 3, {kB}, 1, 300);
  Lay(t, 4, {kC}, 1, 600);
  LeaveFree(t, 0);
  const TaskTable before = t;
  const Status removed = RemoveTasks(t, {1, 2});
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.message(), kNoSpace);
  EXPECT_TRUE(SameTable(t, before));
  // With one more slot it goes through.
  t[511].text.clear();
  ASSERT_TRUE(RemoveTasks(t, {1, 2}));
  for (int i : {0, 3, 4}) EXPECT_EQ(t[t.Next(i)].text, kJointText) << i;
}

}  // namespace

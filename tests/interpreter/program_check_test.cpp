// 確認: the findings on small programs, chained programs in a folder, the
// files a game needs, and tavrin-run --check.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <map>

#include "../program_builder.h"
#include "../tavrin_run.h"
#include "interpreter/program_check.h"
#include "model/program.h"
#include "platform/folder_file.h"
#include "platform/program_files.h"

namespace {

QString Var(const QString& name) { return TaskText("VAR", {{"S1", name}}); }
QString MovNumber(const QString& name, const QString& value) {
  return TaskText("MOV", {{"S1", name}, {"S2", value}}, "number");
}
// PUT here always draws at 0,0 in COPY mode, so only the file name varies between cases.
QString Put(const QString& file) { return TaskText("PUT", {{"X", "0"}, {"Y", "0"}, {"S1", file}, {"S2", "COPY"}}); }
QString Get(const QString& file) { return TaskText("GET", {{"X", "0"}, {"Y", "0"}, {"S1", file}}); }
QString Mrg(const QString& file) { return TaskText("MRG", {{"S1", file}}); }

// A finding, shortened for comparing: the kind and the start of its text.
struct Expected {
  // Slot of the task the finding is reported at, as the check numbers it.
  int slot;
  FindingKind kind;
  // Compared as a prefix, so a case can leave out the tail of a long message.
  QString text_starts;
};

// Each test gets a fresh temporary folder that serves as the folder the check looks in for files
// and chained programs.
class ProgramCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Every case can refer to here.bmp as an existing picture; only other names are missing.
    Touch("here.bmp");
  }
  void Touch(const QString& name) {
    QFile f(dir_.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BM");
  }
  // The file is written in program format so that CheckProgram and ListNeededFiles can read it
  // back as a chained program.
  void Save(const TaskTable& tasks, const QString& name) {
    ASSERT_TRUE(WriteProgramFile(tasks, dir_.filePath(name)).ok());
  }
  // An empty start_name means the start program has no name in the folder, so a chain leading back
  // to it cannot be recognised as the start.
  ProgramCheck Check(const TaskTable& tasks, const QString& start_name = {}) {
    platform::DiskFolder folder(dir_.path());
    return CheckProgram(tasks, start_name, folder);
  }
  QTemporaryDir dir_;
};

struct Case {
  const char* name;
  std::function<void(TaskTable&)> build;
  std::vector<Expected> expected;
};

// Each case builds a small program and expects exactly the listed findings, in that order.
TEST_F(ProgramCheckTest, EachFindingOnce) {
  using K = FindingKind;
  const std::vector<Case> cases = {
      {"clean",
       [](TaskTable& t) {
         // Every variable is prepared, every file exists, and the label and function used are
         // defined below, so nothing is found.
         Chain(t, {Var("a"), MovNumber("a", "4"), TaskText("MSG", {{"S1", "a"}}, "variable"), Put("here.bmp"),
                   Get("here.bmp"), TaskText("CMP", {{"L", "a"}, {"OP", "＝"}, {"R", "4"}, {"S2", "x"}}),
                   TaskText("CLL", {{"S1", "f"}})});
         Lay(t, 20, {TaskText("LBL", {{"S1", "x"}}), kJointText}, -1, 300);
         Lay(t, 30, {TaskText("FUN", {{"S1", "f"}}), TaskText("RET"), kJointText}, -1, 600);
       },
       {}},
      {"missing picture",
       [](TaskTable& t) { Chain(t, {Put("gone.bmp")}); },
       {{1, K::kError, "ファイル [ gone.bmp ] がTavrinのフォルダにありません"}}},
      {"GET needs its file beforehand",
       [](TaskTable& t) { Chain(t, {Get("new.bmp")}); },
       {{1, K::kError, "ファイル [ new.bmp ] がTavrinのフォルダにありません。GET は新しいファイルを作らない"}}},
      {"missing chained program",
       [](TaskTable& t) { Chain(t, {Mrg("next.tvr")}); },
       {{1, K::kError, "連結するプログラム [ next.tvr ] がTavrinのフォルダにありません"}}},
      {"label nobody defines",
       [](TaskTable& t) {
         // The CMP jumps to "top", but no LBL defines it.
         Chain(t, {TaskText("CMP", {{"L", "1"}, {"OP", "＝"}, {"R", "1"}, {"S2", "top"}})});
       },
       {{1, K::kError, "ラベル [ top ] がありません"}}},
      {"function nobody defines",
       [](TaskTable& t) {
         Chain(t, {TaskText("CLL", {{"S1", "draw"}})});
       },
       {{1, K::kError, "自作関数 [ draw ] がありません"}}},
      {"unreachable part",
       [](TaskTable& t) {
         Chain(t, {TaskText("NOP")});
         // The three tasks at slot 10 are reported once, at their first slot. The text counts the
         // one further task (BEP); the joint is not counted.
         Lay(t, 10, {TaskText("NOP"), TaskText("BEP"), kJointText}, -1, 300);
       },
       {{10, K::kWarning, "開始タスクからたどり着けないタスクです（この後に続く 1 個のタスクも同じです）"}}},
      {"unreachable loop",
       [](TaskTable& t) {
         Chain(t, {TaskText("NOP")});
         // A part that loops back to its own start is still unreachable and still gives one
         // finding.
         Lay(t, 10, {TaskText("NOP"), TaskText("BEP")}, 10, 300);
       },
       {{10, K::kWarning, "開始タスクからたどり着けないタスクです（この後に続く 1 個"}}},
      {"chain without a joint",
       [](TaskTable& t) { StartChain(t, {TaskText("NOP")}, -1); },
       {{1, K::kWarning, "この後につながるタスクがなく"}}},
      {"variable never prepared",
       [](TaskTable& t) {
         // "a" is prepared with VAR and "b" is not, so only "b" is reported, at the CAL in slot 2.
         Chain(t, {Var("a"), TaskText("CAL", {{"L", "a"}, {"OP", "＋"}, {"R", "b"}, {"S2", "a"}})});
       },
       {{2, K::kError, "変数 [ b ] は、どこにも VAR で準備されていません"}}},
      {"array element of a prepared name",
       [](TaskTable& t) {
         // Preparing "a" twice gives no finding, and DIM makes the element a(1) usable as a
         // destination.
         Chain(t, {Var("a"), Var("a"), Var("n"), TaskText("DIM", {{"S1", "n"}, {"B", "a"}, {"I", "1"}}),
                   MovNumber("a(1)", "3")});
       },
       {}},
      {"file name that is a variable's name",
       [](TaskTable& t) {
         // One task can give two findings. The missing-file error comes before the warning that
         // the name matches a variable.
         Chain(t, {Var("pic"), Put("pic")});
       },
       {{2, K::kError, "ファイル [ pic ] がTavrinのフォルダにありません"},
        {2, K::kWarning, "ファイル名 [ pic ] は変数と同じ名前です"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TaskTable tasks;
    c.build(tasks);
    const ProgramCheck check = Check(tasks);
    // Sizes are asserted first so the indexing below stays in range.
    ASSERT_EQ(check.findings.size(), c.expected.size());
    bool error = false;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const Finding& f = check.findings[i];
      EXPECT_EQ(f.slot, c.expected[i].slot);
      EXPECT_EQ(f.kind, c.expected[i].kind);
      EXPECT_TRUE(f.text.startsWith(c.expected[i].text_starts)) << f.text.toStdString();
      // A finding from the start program carries no program name; only findings from chained
      // programs name theirs.
      EXPECT_TRUE(f.program.isEmpty());
      error = error || f.kind == FindingKind::kError;
    }
    // HasError is true exactly when at least one finding is an error; warnings alone leave it
    // false.
    EXPECT_EQ(check.HasError(), error);
  }
}

// A chain of programs through MRG, round in a cycle: each is read once, its
// findings name it, a variable prepared in one counts in the others, and
// the files needed are listed once each.
TEST_F(ProgramCheckTest, ChainedProgramsAndTheirFiles) {
  // start chains to second, second to third, and third back to start, making a cycle.
  TaskTable start, second, third;
  Chain(start, {Var("score"), Put("here.bmp"), Mrg("second.tvr")});
  // INC uses "score", which is prepared only in start; this gives no finding because preparation
  // counts across the chain.
  Chain(second, {TaskText("INC", {{"S1", "score"}, {"S2", "1"}}), Put("lost.bmp"), Mrg("third.tvr")});
  Chain(third, {
                   TaskText("MUS", {{"S1", "here.bmp"}}),
                   Put("lost.bmp"),
                   Mrg("start.tvr"),
               });
  Save(start, "start.tvr");
  Save(second, "second.tvr");
  Save(third, "third.tvr");

  // Naming the start program lets the cycle back to start.tvr be recognised, so it is not read a
  // second time.
  const ProgramCheck check = Check(start, "start.tvr");
  // lost.bmp is reported separately in second and third, because findings are per program even
  // when the file is the same.
  ASSERT_EQ(check.findings.size(), 2u);
  EXPECT_EQ(check.findings[0].program, "second.tvr");
  EXPECT_EQ(check.findings[0].slot, 2);
  EXPECT_EQ(check.findings[1].program, "third.tvr");
  EXPECT_EQ(check.findings[1].slot, 2);
  // A finding from a chained program prints as program, slot, kind and text, joined by colons.
  EXPECT_EQ(FindingLine(check.findings[1]), "third.tvr:2: error: ファイル [ lost.bmp ] がTavrinのフォルダにありません");
  EXPECT_TRUE(check.HasError());
  // Files are listed in the order they are first needed, each once, with the named start program
  // first.
  const std::vector<QString> names{"start.tvr", "here.bmp", "second.tvr", "lost.bmp", "third.tvr"};
  EXPECT_EQ(check.files.names, names);
  EXPECT_EQ(check.files.missing, std::vector<QString>{"lost.bmp"});

  // The start program without a name in the folder: the cycle back to its
  // file reads that file once as a chained program.
  platform::DiskFolder folder(dir_.path());
  // With no start name, start.tvr is only met at the end of the cycle and so comes last.
  const NeededFiles files = ListNeededFiles(start, {}, folder);
  const std::vector<QString> without_name{"here.bmp", "second.tvr", "lost.bmp", "third.tvr", "start.tvr"};
  EXPECT_EQ(files.names, without_name);
}

// A file that is not a valid program gives a finding that it cannot be read; the check does not
// fail outright.
TEST_F(ProgramCheckTest, DamagedChainedProgram) {
  QFile f(dir_.filePath("broken.tvr"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a program");
  f.close();
  TaskTable start;
  Chain(start, {Mrg("broken.tvr"), Mrg("../escape.tvr")});
  const ProgramCheck check = Check(start);
  // The second merge is never reached: the first one ends the program.
  ASSERT_EQ(check.findings.size(), 3u);
  EXPECT_TRUE(check.findings[0].text.startsWith("連結するプログラム [ broken.tvr ] を読み込めません："))
      << check.findings[0].text.toStdString();
  EXPECT_EQ(check.findings[1].slot, 2);
  EXPECT_EQ(check.findings[1].kind, FindingKind::kError);
  EXPECT_EQ(check.findings[2].kind, FindingKind::kWarning);
  // A name leading outside the folder is listed as missing.
  EXPECT_EQ(check.files.missing, std::vector<QString>{"../escape.tvr"});
}

// Only a file directly in the folder has a name there; a file in a subfolder or an untitled
// program gives an empty name.
TEST_F(ProgramCheckTest, NameInFolder) {
  EXPECT_EQ(NameInFolder(dir_.filePath("a.tvr"), dir_.path()), "a.tvr");
  EXPECT_EQ(NameInFolder(dir_.filePath("sub/a.tvr"), dir_.path()), "");
  EXPECT_EQ(NameInFolder(Program::kUntitled, dir_.path()), "");
}

// tavrin-run --check: a line per finding, exit status 1 with an error.
TEST_F(ProgramCheckTest, TavrinRunCheck) {
  TaskTable clean, faulty;
  Chain(clean, {Put("here.bmp")});
  Chain(faulty, {TaskText("MSG", {{"S1", "x"}}, "variable"), Put("gone.bmp")});
  Lay(faulty, 10, {TaskText("NOP"), kJointText}, -1, 300);
  Save(clean, "clean.tvr");
  Save(faulty, "faulty.tvr");
  // Runs the built tavrin-run binary and waits with no time limit, then returns its standard
  // output and its exit code.
  auto run = [&](const QString& name, int& status) {
    QProcess p;
    p.start(QStringLiteral(TAVRIN_RUN), {"--check", dir_.filePath(name)});
    EXPECT_TRUE(p.waitForFinished(-1));
    status = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
  };
  int status = -1;
  EXPECT_EQ(run("clean.tvr", status), "");
  EXPECT_EQ(status, 0);
  // Lines from the start program carry only slot, kind and text. The unreachable NOP has no
  // counted task after it, so its warning has no count.
  EXPECT_EQ(run("faulty.tvr", status),
            "1: error: 変数 [ x ] は、どこにも VAR で準備されていません\n"
            "2: error: ファイル [ gone.bmp ] がTavrinのフォルダにありません\n"
            "10: warning: 開始タスクからたどり着けないタスクです\n");
  EXPECT_EQ(status, 1);

  // Nothing runs, so the options of a run are refused.
  QProcess refused;
  refused.start(QStringLiteral(TAVRIN_RUN),
                {"--check", "--save", dir_.filePath("after.tvr"), dir_.filePath("clean.tvr")});
  EXPECT_TRUE(refused.waitForFinished(-1));
  // Status 2 means the command line itself was refused, so --save never wrote its file.
  EXPECT_EQ(refused.exitCode(), 2);
  EXPECT_FALSE(QFile::exists(dir_.filePath("after.tvr")));
}

// The samples, as installed, hold nothing to find. A program that another
// chains to is checked through that one: it uses what the first prepared.
TEST(ProgramCheckSamples, SamplesHaveNothingToFind) {
  SampleCopy samples;
  platform::DiskFolder folder(samples.dir.path());
  const QStringList names = QDir(samples.dir.path()).entryList({"*.tvr"}, QDir::Files);
  std::map<QString, TaskTable> programs;
  QSet<QString> chained;
  for (const QString& name : names) {
    ASSERT_TRUE(ReadProgramFile(programs[name], samples.Path(name)).ok()) << name.toStdString();
    // A .tvr file needed by another program, other than itself, is marked as chained.
    for (const QString& needed : ListNeededFiles(programs[name], name, folder).names)
      if (needed != name && needed.endsWith(".tvr")) chained.insert(needed);
  }
  // The samples must include at least one chain, or the skip below would test nothing.
  EXPECT_FALSE(chained.isEmpty());
  for (const QString& name : names) {
    // A chained program uses variables prepared by the program that chains to it, so it is checked
    // only through that program.
    if (chained.contains(name)) continue;
    SCOPED_TRACE(name.toStdString());
    const ProgramCheck check = CheckProgram(programs[name], name, folder);
    // Any finding at all fails the test, warnings included, and each one is printed as its line.
    for (const Finding& f : check.findings) ADD_FAILURE() << FindingLine(f).toStdString();
  }
}

}  // namespace

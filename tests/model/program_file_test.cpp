/*
 * Checks saving and opening of program files: a fresh table serializes byte for byte to the code
 * page 932 fixture, numbers take a fixed form, reading tolerates separator numbers and LF lines,
 * and rejected input or an unsaveable table leaves the table or output as it was, with a message.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "model/program.h"
#include "model/program_file.h"
#include "program_builder.h"

namespace {

// A failed open is recorded as a failure, and the empty array read from the closed file comes
// back.
QByteArray Slurp(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

// The fixture was made with `iconv -f UTF-8 -t CP932` from initial.utf8.txt.
TEST(ProgramFile, InitialProgramMatchesTheFixtureByteForByte) {
  QByteArray bytes;
  ASSERT_TRUE(SerializeProgram(TaskTable{}, bytes).ok());
  EXPECT_EQ(bytes, Slurp(FIXTURES "/initial.tvr"));
  // Five CR LF lines per record (separator, text, link, left, top) over 512 records make 2560.
  EXPECT_EQ(bytes.count("\r\n"), 2560);
}

TEST(ProgramFile, NumberLines) {
  struct Case {
    float value;
    const char* line;
  };
  // Positions are truncated toward zero, so -3.7 gives "-3 " and -0.4 gives " 0 " with no minus; a
  // value that is not negative takes a leading space, every value a trailing one, and 1e10 is
  // written out in full.
  for (Case c : {Case{-3.7f, "-3 "}, Case{250.9f, " 250 "}, Case{0, " 0 "}, Case{-0.4f, " 0 "}, Case{120, " 120 "},
                 Case{-35, "-35 "}, Case{1e10f, " 10000000000 "}})
    EXPECT_EQ(NumberLine(c.value), c.line) << c.value;
}

TEST(ProgramFile, ReadIgnoresSeparatorNumbersAndAcceptsLfLines) {
  QByteArray bytes = Slurp(FIXTURES "/initial.tvr");
  // Separator numbers are not read, so a changed or garbage one still parses; starting from an
  // edited table shows each slot is overwritten.
  bytes.replace("----- ----- ----- 00000", "----- ----- ----- 00042");
  bytes.replace("----- ----- ----- 00001", "garbage");
  bytes.replace("\r\n", "\n");
  TaskTable t = EditedTable();
  ASSERT_TRUE(ParseProgram(bytes, t).ok());
  EXPECT_TRUE(SameTable(t, TaskTable{}));
}

TEST(ProgramFile, RejectedFilesLeaveTheTableUnchanged) {
  QByteArray good;
  ASSERT_TRUE(SerializeProgram(TaskTable{}, good).ok());
  const qsizetype last_record = good.lastIndexOf("-----");
  QByteArray bad_position = good;
  // The first " 0 " line is the first record's left position, and its three characters are
  // replaced.
  bad_position.replace(good.indexOf(" 0 \r\n"), 3, "abc");
  QByteArray empty_position = good;
  empty_position.replace(good.indexOf(" 0 \r\n"), 3, "");
  // A position beyond what a position can hold would be saved as "inf",
  // which no later Open reads.
  QByteArray huge_position = good;
  huge_position.replace(good.indexOf(" 0 \r\n"), 3, " 1e300 ");
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  // A lead byte 0x81 followed by a space is not a valid code page 932 pair.
  for (const Case& c :
       {Case{"empty", ""}, Case{"truncated", good.left(last_record)},
        Case{"cut inside a record", good.left(good.size() - 8)},
        Case{"not code page 932", QByteArray("\x81\x20") + good}, Case{"position not a number", bad_position},
        Case{"empty position", empty_position}, Case{"position out of range", huge_position}}) {
    TaskTable t = EditedTable();
    const Status r = ParseProgram(c.bytes, t);
    EXPECT_FALSE(r.ok()) << c.what;
    EXPECT_FALSE(r.message().isEmpty()) << c.what;
    // Whichever step fails, the table is left exactly as it was.
    EXPECT_TRUE(SameTable(t, EditedTable())) << c.what;
  }
  // The last line may lack its CR LF.
  TaskTable t = EditedTable();
  EXPECT_TRUE(ParseProgram(good.left(good.size() - 2), t).ok());
}

// The message names the first slot and line that hold a character without
// a code, wherever they are in the table.
TEST(ProgramFile, UnencodableCharacterNamesTheFirstSlotAndLine) {
  struct Place {
    int slot;
    bool in_link;
  };
  struct Case {
    const char* what;
    std::vector<Place> places;
    Place named;
  };
  // Slot 7 has both lines bad and its text is named, since a record's text line comes before its
  // link.
  for (const Case& c :
       {Case{"first slot", {{0, false}}, {0, false}}, Case{"last slot's link", {{511, true}}, {511, true}},
        Case{"two slots", {{300, true}, {301, false}}, {300, true}},
        Case{"text before link", {{7, true}, {7, false}}, {7, false}}, Case{"middle", {{255, false}}, {255, false}}}) {
    TaskTable t;
    for (const Place& p : c.places)
      (p.in_link ? t[p.slot].link : t[p.slot].text) = QString::fromUtf8("x😀") + QString::number(p.slot);
    const QString& line = c.named.in_link ? t[c.named.slot].link : t[c.named.slot].text;
    // A failed save must leave this output as it was.
    QByteArray bytes = "untouched";
    const Status r = SerializeProgram(t, bytes);
    EXPECT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(r.message(),
              QStringLiteral("タスク番号 %1 に保存できない文字が含まれています\r\n%2").arg(c.named.slot).arg(line))
        << c.what;
    EXPECT_EQ(bytes, "untouched") << c.what;
  }
}

}  // namespace

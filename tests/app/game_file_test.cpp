// The one-file game: what the writer makes reads back whole, and the reader
// refuses every hostile archive in the table below.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>

#include "app/game_file.h"
#include "platform/folder_file.h"

namespace {

// One raw entry of a hand-made archive.
struct Raw {
  std::string name;
  QByteArray bytes;
  // Unix type and permission bits; Zip stores them in the high 16 bits of the entry's external
  // attributes, where a reader can see links, devices and folders.
  zip_uint32_t mode = S_IFREG | 0644;
  zip_int32_t method = ZIP_CM_DEFLATE;
};

QByteArray Zip(const std::vector<Raw>& entries) {
  // The archive is written into an in-memory buffer. zip_source_keep adds a reference, so the
  // buffer outlives zip_close, which drops the archive's own reference, and can be read back
  // afterwards.
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, nullptr);
  zip_source_keep(target);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, nullptr);
  EXPECT_NE(archive, nullptr);
  for (const Raw& raw : entries) {
    // Flag 0 means the source points at raw.bytes without copying, so every entry's bytes must
    // stay alive until zip_close writes the archive.
    zip_source_t* source = zip_source_buffer(archive, raw.bytes.constData(), zip_uint64_t(raw.bytes.size()), 0);
    const zip_int64_t index = zip_file_add(archive, raw.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    EXPECT_GE(index, 0) << raw.name;
    zip_set_file_compression(archive, zip_uint64_t(index), raw.method, 0);
    // Shifting puts the mode into the high half: S_IFLNK | 0777, octal 0120777, becomes
    // 0xA1FF0000.
    zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, raw.mode << 16);
  }
  EXPECT_EQ(zip_close(archive), 0);
  zip_source_open(target);
  QByteArray bytes;
  char chunk[4096];
  // Reads the finished archive in 4 KiB chunks until zip_source_read returns 0 at the end or a
  // negative value on error.
  for (zip_int64_t n; (n = zip_source_read(target, chunk, sizeof chunk)) > 0;) bytes.append(chunk, n);
  zip_source_close(target);
  zip_source_free(target);
  return bytes;
}

// A manifest that lists `files` (name, bytes) with their true sums.
QByteArray Manifest(const std::vector<std::pair<QString, QByteArray>>& files, const QString& start) {
  QJsonArray list;
  for (const auto& [name, bytes] : files)
    list.append(QJsonObject{{"name", name}, {"size", qint64(bytes.size())}, {"sha256", GameChecksum(bytes)}});
  return QJsonDocument(QJsonObject{{"format", 1}, {"title", "t"}, {"start", start}, {"files", list}}).toJson();
}

const QByteArray kProgram = "a program";

// A good game of one program, `extra` raw entries beside it (listed in
// the manifest too when `listed`).
QByteArray GoodWith(std::vector<Raw> extra, bool listed) {
  std::vector<std::pair<QString, QByteArray>> files{{"start.tvr", kProgram}};
  if (listed)
    for (const Raw& raw : extra) files.emplace_back(QString::fromStdString(raw.name), raw.bytes);
  // manifest.json comes first and start.tvr second, with any extras after them in the order given.
  std::vector<Raw> entries{{"manifest.json", Manifest(files, "start.tvr")}, {"start.tvr", kProgram}};
  for (Raw& raw : extra) entries.push_back(std::move(raw));
  return Zip(entries);
}

// Sets the unpacked size of the entry named `name` in both of its headers.
QByteArray WithDeclaredSize(QByteArray zip, const QByteArray& name, quint32 size) {
  // Writes the value least significant byte first, the byte order Zip uses for its numbers.
  const auto put = [&zip](qsizetype at, quint32 value) {
    for (int i = 0; i < 4; ++i) zip[at + i] = char((value >> (8 * i)) & 0xFF);
  };
  // A local header starts with PK\3\4, holds the unpacked size at offset 22 and the name at 30; a
  // central directory header starts with PK\1\2, holds the size at 24 and the name at 46.
  for (qsizetype at = 0; (at = zip.indexOf("PK\x03\x04", at)) >= 0; ++at)
    if (zip.mid(at + 30, name.size()) == name) put(at + 22, size);
  for (qsizetype at = 0; (at = zip.indexOf("PK\x01\x02", at)) >= 0; ++at)
    if (zip.mid(at + 46, name.size()) == name) put(at + 24, size);
  return zip;
}

// Renames an entry in the archive's bytes (libzip adds no such names).
QByteArray Renamed(QByteArray zip, const QByteArray& from, const QByteArray& to) {
  // Every occurrence is replaced, so the local and central names stay equal. The two names must be
  // the same length, or every offset stored after them would point wrongly.
  for (qsizetype at = 0; (at = zip.indexOf(from, at)) >= 0;) zip.replace(at, from.size(), to);
  return zip;
}

TEST(GameFile, WhatIsWrittenReadsBackWhole) {
  const GameManifest manifest{"迷路", "作者", "main.tvr", "1.0"};
  const std::vector<GameEntry> entries{{"main.tvr", "program"},
                                       {"絵.bmp", QByteArray(640 * 480 * 3, '\0')},  // compresses about 1000 to 1
                                       {"empty.dat", {}}};
  QTemporaryDir dir;
  const QString path = dir.filePath("game.tvrgame");
  ASSERT_TRUE(WriteGame(path, manifest, entries).ok());
  const Result<Game> game = ReadGameFile(path);
  ASSERT_TRUE(game.ok()) << game.message().toStdString();
  EXPECT_EQ(game->manifest.title, manifest.title);
  EXPECT_EQ(game->manifest.author, manifest.author);
  EXPECT_EQ(game->manifest.start, manifest.start);
  EXPECT_EQ(game->manifest.version, manifest.version);
  // Entries must come back in the order they were written.
  ASSERT_EQ(game->entries.size(), entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(game->entries[i].name, entries[i].name);
    EXPECT_EQ(game->entries[i].bytes, entries[i].bytes);
  }
}

TEST(GameFile, TheWriterRefusesWhatTheReaderWouldRefuse) {
  const GameManifest manifest{"t", "", "a.tvr", "1.0"};
  // Each refusal matches a reader case: a path up, a duplicate name, a start program that is not
  // listed, an entry named manifest.json, and kMaxGameEntries + 1 entries.
  EXPECT_FALSE(PackGame(manifest, {{"a.tvr", "x"}, {"../b.bmp", "y"}}).ok());
  EXPECT_FALSE(PackGame(manifest, {{"a.tvr", "x"}, {"a.tvr", "y"}}).ok());
  EXPECT_FALSE(PackGame(manifest, {{"b.tvr", "x"}}).ok());
  EXPECT_FALSE(PackGame(manifest, {{"a.tvr", "x"}, {"manifest.json", "y"}}).ok());
  std::vector<GameEntry> many{{"a.tvr", "x"}};
  for (int i = 0; i < kMaxGameEntries; ++i) many.push_back({QString("f%1.dat").arg(i), "y"});
  EXPECT_FALSE(PackGame(manifest, many).ok());
}

TEST(GameFile, HostileArchivesAreRefused) {
  // A mebibyte of zeros deflates to very little, so declaring it as 60 MiB gives an extreme ratio,
  // and declaring it as 1000 bytes makes it unpack to more than declared.
  const QByteArray zeros(1024 * 1024, '\0');
  std::vector<Raw> many;
  // Together with manifest.json and start.tvr, the archive holds kMaxGameEntries + 2 entries.
  for (int i = 0; i < kMaxGameEntries; ++i) many.push_back({"f" + std::to_string(i) + ".dat", "x"});
  struct Case {
    const char* what;
    QByteArray zip;
    const char* says;  // part of the message
  };
  // Faults the writer cannot make are forged in the bytes: Renamed puts a control character into a
  // name, and WithDeclaredSize changes a stated size. The checksum case lists the sum of "another
  // program" but stores "another_program", which has the same length.
  const std::vector<Case> cases{
      {"no zip at all", "not a zip file", "zip"},
      {"nothing", QByteArray(), "manifest.json"},  // libzip reads it as an empty archive
      {"cut short", GoodWith({}, true).left(60), "zip"},
      {"a path up", GoodWith({{"../up.bmp", "x"}}, true), "../up.bmp"},
      {"a path down", GoodWith({{"sub/a.bmp", "x"}}, true), "sub/a.bmp"},
      {"an absolute path", GoodWith({{"/etc/x", "x"}}, true), "/etc/x"},
      {"a backslash", GoodWith({{"..\\up.bmp", "x"}}, true), "up.bmp"},
      {"a control character", Renamed(GoodWith({{"a~.bmp", "x"}}, true), "a~.bmp", "a\x01.bmp"), "使えない名前"},
      {"a folder", GoodWith({{"dir/", ""}}, true), "dir/"},
      {"a link", GoodWith({{"link.bmp", "/etc/passwd", S_IFLNK | 0777}}, true), "リンク"},
      {"a device", GoodWith({{"dev.bmp", "", S_IFCHR | 0666}}, true), "普通のファイルではない"},
      {"too many entries", GoodWith(many, true), "多すぎ"},
      {"an entry left out of the manifest", GoodWith({{"extra.bmp", "x"}}, false), "一覧にない"},
      {"a listed entry missing",
       Zip({{"manifest.json", Manifest({{"start.tvr", kProgram}, {"gone.bmp", "x"}}, "start.tvr")},
            {"start.tvr", kProgram}}),
       "gone.bmp"},
      {"no start program",
       Zip({{"manifest.json", Manifest({{"other.tvr", kProgram}}, "start.tvr")}, {"other.tvr", kProgram}}),
       "最初に実行する"},
      {"no manifest", Zip({{"start.tvr", kProgram}}), "manifest.json"},
      {"a manifest that is no JSON", Zip({{"manifest.json", "{"}, {"start.tvr", kProgram}}), "manifest.json"},
      {"a checksum that does not match",
       Zip({{"manifest.json", Manifest({{"start.tvr", "another program"}}, "start.tvr")},
            {"start.tvr", "another_program"}}),
       "チェックサム"},
      {"a bomb's ratio", WithDeclaredSize(GoodWith({{"bomb.dat", zeros}}, true), "bomb.dat", 60u * 1024 * 1024),
       "圧縮率"},
      {"more unpacked than declared", WithDeclaredSize(GoodWith({{"big.dat", zeros}}, true), "big.dat", 1000), ""},
      {"more than 64 MiB unpacked",
       GoodWith({{"a.dat", QByteArray(33 * 1024 * 1024, 'a')}, {"b.dat", QByteArray(33 * 1024 * 1024, 'b')}}, true),
       "64 MiB"},
      {"an unusual compression", GoodWith({{"odd.dat", "x", S_IFREG | 0644, ZIP_CM_BZIP2}}, true), "圧縮方式"},
  };
  for (const Case& c : cases) {
    const Result<Game> game = ReadGame(c.zip);
    ASSERT_FALSE(game.ok()) << c.what;
    // All refusals share one prefix, and the case's own words must appear as well; an empty says
    // matches any message.
    EXPECT_TRUE(game.message().startsWith("ゲームファイルを読み込めません")) << c.what;
    EXPECT_TRUE(game.message().contains(QString::fromUtf8(c.says))) << c.what << ": " << game.message().toStdString();
  }
  // The same archive without its fault is read.
  EXPECT_TRUE(ReadGame(GoodWith({{"fine.bmp", "x"}}, true)).ok());
}

TEST(GameFile, DuplicateNamesAreRefused) {
  // libzip will not add a name twice: a second name of the same length is
  // renamed in the bytes.
  const Result<Game> game =
      ReadGame(Renamed(GoodWith({{"one.dat", "1"}, {"two.dat", "2"}}, true), "two.dat", "one.dat"));
  ASSERT_FALSE(game.ok());
}

}  // namespace

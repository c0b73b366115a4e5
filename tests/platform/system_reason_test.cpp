#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>
#include <cerrno>
#include <cstring>

#include "model/system_reason.h"

namespace {

// The usual reasons of a failed open or save, as the system words them.
TEST(SystemReason, UsualReasonsInJapanese) {
  const std::pair<int, const char*> cases[] = {
      {ENOENT, "ファイルまたはフォルダーがありません"},
      {EACCES, "アクセスが拒否されました"},
      {EPERM, "操作が許可されていません"},
      {EROFS, "読み取り専用のファイルシステムです"},
      {ENOSPC, "ディスクの空き容量が足りません"},
      {EDQUOT, "ディスクの使用量の上限を超えています"},
      {EISDIR, "フォルダーです"},
      {ENOTDIR, "フォルダーではありません"},
      {EEXIST, "ファイルが既に存在します"},
      {EBUSY, "使用中です"},
      {EIO, "入出力エラーが発生しました"},
      {ENAMETOOLONG, "ファイル名が長すぎます"},
      {EMFILE, "開いているファイルが多すぎます"},
  };
  for (const auto& [error_number, japanese] : cases)
    EXPECT_EQ(SystemReason(QString::fromLocal8Bit(strerror(error_number))), QString::fromUtf8(japanese))
        << strerror(error_number);
}

// Anything else keeps its own text: a rare errno, a sentence of Qt's own.
TEST(SystemReason, OtherTextsKept) {
  for (const QString& text : {QString::fromLocal8Bit(strerror(EPROTO)), QStringLiteral("Unknown error"),
                              QStringLiteral("Existing file /x/a.tvr is not writable"), QString()})
    EXPECT_EQ(SystemReason(text), text);
}

// What Qt itself reports for real failures.
TEST(SystemReason, QtFileErrors) {
  QTemporaryDir dir;
  QFile missing(dir.filePath("none/a.tvr"));
  ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
  EXPECT_EQ(SystemReason(missing.errorString()), QStringLiteral("ファイルまたはフォルダーがありません"));
  QFile folder(dir.path());
  ASSERT_FALSE(folder.open(QIODevice::WriteOnly));
  EXPECT_EQ(SystemReason(folder.errorString()), QStringLiteral("フォルダーです"));
}

// With Qt's Japanese translation loaded, Qt words a few reasons itself;
// they end up as the table's words all the same.
TEST(SystemReason, QtsOwnTranslation) {
  QTranslator qt_texts;
  if (!qt_texts.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    GTEST_SKIP() << "Qt's Japanese translation is not installed";
  QCoreApplication::installTranslator(&qt_texts);
  const QString translated = QCoreApplication::translate("QIODevice", "No space left on device");
  EXPECT_NE(translated, QStringLiteral("No space left on device"));
  EXPECT_EQ(SystemReason(translated), QStringLiteral("ディスクの空き容量が足りません"));
  QCoreApplication::removeTranslator(&qt_texts);
}

}  // namespace

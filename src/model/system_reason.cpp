/*
 * Turns the text Qt reports for a failed file operation into a Japanese reason when it names one
 * of a fixed set of errno values, and otherwise passes it on unchanged. SystemReason trims the
 * text and tries each table entry in order. Names compares it with three wordings of that errno
 * value.
 */
#include "model/system_reason.h"

#include <locale.h>
#include <string.h>
#include <QCoreApplication>

#include <cerrno>
#include <system_error>

namespace {

struct Reason {
  int error_number;
  const char* japanese;
};

// Searched in order, so the first entry whose errno value matches wins.
const Reason kReasons[] = {
    {ENOENT, "ファイルまたはフォルダーがありません"},
    {EACCES, "アクセスが拒否されました"},
    {EPERM, "操作が許可されていません"},
    {EROFS, "読み取り専用のファイルシステムです"},
    {ENOSPC, "ディスクの空き容量が足りません"},
    {EDQUOT, "ディスクの使用量の上限を超えています"},
    {EFBIG, "ファイルが大きすぎます"},
    {EISDIR, "フォルダーです"},
    {ENOTDIR, "フォルダーではありません"},
    {ENOTEMPTY, "フォルダーが空ではありません"},
    {EEXIST, "ファイルが既に存在します"},
    {EBUSY, "使用中です"},
    {ETXTBSY, "実行中のファイルです"},
    {EIO, "入出力エラーが発生しました"},
    {ENAMETOOLONG, "ファイル名が長すぎます"},
    {ELOOP, "シンボリックリンクの階層が深すぎます"},
    {EXDEV, "別のファイルシステムへは移動できません"},
    {EMFILE, "開いているファイルが多すぎます"},
    {ENFILE, "システム全体で開いているファイルが多すぎます"},
    {ENOMEM, "メモリが足りません"},
};

QByteArray EnglishText(int error_number) {
  // A C locale makes strerror_l give the English text whatever the user's locale is; an empty text
  // comes back when no such locale can be made.
  const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  if (c == locale_t(0)) return {};
  // The text is copied into the byte array before the locale is freed.
  const QByteArray text(strerror_l(error_number, c));
  freelocale(c);
  return text;
}

// Qt words a few errno values itself, in English or through its loaded
// translation, and the rest in the locale's language: each way is compared.
bool Names(const QString& text, int error_number) {
  const QByteArray english = EnglishText(error_number);
  return text == QString::fromLatin1(english) ||
         text == QCoreApplication::translate("QIODevice", english.constData()) ||
         text == QString::fromLocal8Bit(std::generic_category().message(error_number));
}

}  // namespace

QString SystemReason(const QString& reported) {
  const QString text = reported.trimmed();
  for (const Reason& reason : kReasons)
    if (Names(text, reason.error_number)) return QString::fromUtf8(reason.japanese);
  // An unmatched reason comes back as reported, untrimmed.
  return reported;
}

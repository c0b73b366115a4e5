#include "page_reader.h"

#include <QFile>
#include <QFileInfo>

std::optional<QByteArray> ReadPage(const QString& path, int scroll_value) {
  // A folder cannot be read, and a pipe or device could block the window
  // forever, so only regular files are read.
  if (!QFileInfo(path).isFile()) return std::nullopt;
  QFile file(path);
  // Unbuffered: a buffered read would pull in far more than the page.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return std::nullopt;
  if (!file.seek(qint64(scroll_value) * RowBytes)) return std::nullopt;
  QByteArray page(PageBytes, '\0');
  qint64 filled = 0;
  while (filled < PageBytes) {
    const qint64 n = file.read(page.data() + filled, PageBytes - filled);
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    filled += n;
  }
  page.truncate(filled);
  return page;
}

QString RowHeadingText(int scroll_value, int row) {
  return QStringLiteral("%1").arg((scroll_value + row) * RowBytes, 5, 10, QLatin1Char('0'));
}

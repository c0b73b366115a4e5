#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A page is 100 bytes; scroll value v shows the bytes from offset v * 10.
inline constexpr int PageBytes = 100;
inline constexpr int RowBytes = 10;

// Reads the page at the scroll value, opening and closing the file for this
// one read so that other programs may write it in between. Only the page's
// own bytes are read. Gives fewer than 100 bytes near the end of the file and
// nothing when the path is not a readable regular file.
std::optional<QByteArray> ReadPage(const QString& path, int scroll_value);

// The text of a row heading: the row's first offset as five digits.
QString RowHeadingText(int scroll_value, int row);

#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace cp932 {

// Shift-JIS as Windows code page 932, through iconv. CP932 (not SHIFT_JIS)
// maps the Windows-only characters such as the full-width minus both ways.

// Encodes text; nullopt when a character has no code in CP932.
std::optional<QByteArray> Encode(const QString& text);

// Decodes bytes; nullopt when they are not valid CP932.
std::optional<QString> Decode(const QByteArray& bytes);

}  // namespace cp932

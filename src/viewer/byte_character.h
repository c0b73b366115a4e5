#pragma once

#include <QString>

// The text the character cell shows for one byte: the byte's character in
// code page 932 when the byte is a whole printable character by itself,
// otherwise ByteCharacterPlaceholder.
QString ByteCharacter(unsigned char byte);

// Shown for control codes, lead bytes of double-byte characters and bytes
// that stand for no character, so a cell never shows a broken glyph.
inline const QString ByteCharacterPlaceholder = QStringLiteral("・");

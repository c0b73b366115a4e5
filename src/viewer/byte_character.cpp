/*
 * Gives each byte value the text that represents it, using CP932 through iconv. The first call
 * builds a 256-entry table by decoding every byte on its own, and later calls only look up that
 * table. A byte keeps the placeholder unless it decodes alone to exactly one printable character.
 * If iconv cannot open the converter, every entry keeps the placeholder.
 */
#include "byte_character.h"

#include <iconv.h>
#include <array>

namespace {

// Decodes one byte alone; an incomplete (lead byte) or illegal sequence gives
// an empty string.
QString DecodeSingleByte(iconv_t cd, unsigned char byte) {
  char in_byte = static_cast<char>(byte);
  char* in = &in_byte;
  size_t in_left = 1;
  char out_buf[8];
  char* out = out_buf;
  size_t out_left = sizeof out_buf;
  const size_t result = iconv(cd, &in, &in_left, &out, &out_left);
  // Resets the converter, so a lead byte left pending by this call cannot join the next byte into
  // a double-byte character.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // forget any half-read sequence
  if (result == static_cast<size_t>(-1) || in_left != 0) return {};
  return QString::fromUtf8(out_buf, out - out_buf);
}

bool IsPrintable(const QString& text) {
  // A failed decode is empty, and a character outside the BMP takes two UTF-16 units; both are
  // rejected here.
  if (text.size() != 1) return false;
  switch (text.front().category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned: return false;
    default: return true;
  }
}

std::array<QString, 256> BuildTable() {
  std::array<QString, 256> table;
  table.fill(ByteCharacterPlaceholder);
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return table;
  for (int byte = 0; byte < 256; ++byte) {
    const QString text = DecodeSingleByte(cd, static_cast<unsigned char>(byte));
    if (IsPrintable(text)) table[byte] = text;
  }
  iconv_close(cd);
  return table;
}

}  // namespace

QString ByteCharacter(unsigned char byte) {
  static const std::array<QString, 256> table = BuildTable();
  return table[byte];
}

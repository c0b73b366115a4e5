/*
 * Converts between QString and CP932 bytes by running UTF-8 through a single iconv call in either
 * direction. Any failure to open the converter, an invalid or unmappable sequence, or input left
 * over gives nullopt, never a partial result.
 */
#include "model/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace cp932 {
namespace {

std::optional<std::string> Convert(const char* to, const char* from, const QByteArray& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // The output is sized once, at four bytes per input byte plus 16, and iconv is called only once.
  // Running out of room would therefore return an error and make the result nullopt.
  std::string out(size_t(in.size()) * 4 + 16, '\0');
  char* src = const_cast<char*>(in.constData());
  size_t src_left = size_t(in.size());
  char* dst = out.data();
  size_t dst_left = out.size();
  const size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
  // Flush any shift state; CP932 has none, but a stateless finish is cheap.
  const bool ok = rc != size_t(-1) && iconv(cd, nullptr, nullptr, &dst, &dst_left) != size_t(-1);
  iconv_close(cd);
  // Leftover input, such as a truncated multibyte sequence at the end, also counts as failure.
  if (!ok || src_left != 0) return std::nullopt;
  // Trims the buffer to the bytes actually written.
  out.resize(out.size() - dst_left);
  return out;
}

}  // namespace

std::optional<QByteArray> Encode(const QString& text) {
  auto out = Convert("CP932", "UTF-8", text.toUtf8());
  if (!out) return std::nullopt;
  return QByteArray(out->data(), qsizetype(out->size()));
}

std::optional<QString> Decode(const QByteArray& bytes) {
  auto out = Convert("UTF-8", "CP932", bytes);
  if (!out) return std::nullopt;
  return QString::fromUtf8(out->data(), qsizetype(out->size()));
}

}  // namespace cp932

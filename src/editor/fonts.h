#pragma once
#include <QFont>

// The fixed-pitch gothic face that every editor window names.
inline const QString kGothicFace = QStringLiteral("ＭＳ ゴシック");

// The face is not on Linux; IPAGothic is the closest. Call once at start-up.
inline void InstallFontSubstitution() { QFont::insertSubstitution(kGothicFace, QStringLiteral("IPAGothic")); }

inline QFont GothicFont(double points, bool bold = false) {
  QFont font(kGothicFace);
  font.setPointSizeF(points);
  font.setBold(bold);
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

#pragma once
#include <QFont>

// The fixed-pitch gothic face that every window of Tavrin and the text of a
// run name.
inline const QString kGothicFace = QStringLiteral("ＭＳ ゴシック");

// The face is not on Linux; IPAGothic is the closest. Each program of Tavrin
// calls this once at start-up, before any text is laid out.
inline void InstallFontSubstitution() { QFont::insertSubstitution(kGothicFace, QStringLiteral("IPAGothic")); }

inline QFont GothicFont(double points, bool bold = false) {
  QFont font(kGothicFace);
  font.setPointSizeF(points);
  font.setBold(bold);
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

#pragma once
#include <QImage>
#include <QString>
#include <list>

#include "model/services.h"

// Decoded bitmaps of the run's folder, kept while their file stays as it was
// read, so that a game that draws the same picture every frame decodes it
// once. An entry is used only while the file's stamp is unchanged (a write
// from outside changes it); the run's own writes forget the file at once.
// The least recently drawn pictures go first when the bound is reached.
class BitmapCache {
 public:
  static constexpr qint64 kBoundBytes = 64 * 1024 * 1024;

  // The picture read from the file when it had this stamp, or null.
  const QImage* Find(const QString& name, const FileStamp& stamp);
  void Keep(const QString& name, const FileStamp& stamp, const QImage& image);
  void Forget(const QString& name);
  qint64 HeldBytes() const { return held_; }

 private:
  struct Entry {
    QString name;
    FileStamp stamp;
    QImage image;
  };
  std::list<Entry> entries_;  // the most recently drawn first
  qint64 held_ = 0;
};

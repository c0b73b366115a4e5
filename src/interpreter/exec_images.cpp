// Screen refresh, and bitmap files drawn onto and saved from the screen.
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>
#include <cstdlib>
#include <optional>

#include "interpreter/executors.h"
#include "interpreter/operands.h"
#include "interpreter/run.h"
#include "interpreter/screen.h"
#include "model/catalogue.h"
#include "model/task_text.h"

namespace {

constexpr int kMaxSide = 1024;

struct ImageTask {
  QPoint at;
  QString name;  // the file's bare name in Tavrin's folder
};

// Whether the file holds all the pixel rows that its header announces: Qt's
// reader would fill a short file's missing rows instead of refusing it.
bool HoldsItsPixels(const QByteArray& header, qint64 file_size, qint32 width, qint32 height) {
  const quint32 data_at = qFromLittleEndian<quint32>(header.constData() + 10);
  const quint16 bits = qFromLittleEndian<quint16>(header.constData() + 28);
  const quint32 compression = qFromLittleEndian<quint32>(header.constData() + 30);
  if (compression == 1 || compression == 2) return file_size > qint64(data_at);  // run-length rows vary
  const qint64 row = (qint64(width) * bits + 31) / 32 * 4;
  return file_size >= qint64(data_at) + row * std::abs(qint64(height));
}

// Reads the width and height from the bitmap header (bytes 18 and 22), checks
// them, and loads the file into the scratch surface. A file that is not a
// whole bitmap is refused rather than half drawn.
Status LoadScratch(Screen& screen, const QByteArray& bytes) {
  const QByteArray header = bytes.left(34);
  const QString bad_file = QStringLiteral("画像ファイルが不正です");
  if (header.size() < 26) return Error{bad_file};
  const qint32 width = qFromLittleEndian<qint32>(header.constData() + 18);
  const qint32 height = qFromLittleEndian<qint32>(header.constData() + 22);
  if (width > kMaxSide || height > kMaxSide) return Error{QStringLiteral("画像サイズが不正です")};
  // A negative height is a top-down bitmap; beyond that no picture fits.
  QImage image;
  if (header.size() == 34 && header.startsWith("BM") && width > 0 && height != 0 && height >= -kMaxSide &&
      HoldsItsPixels(header, bytes.size(), width, height)) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    image = reader.read();
  }
  if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide) return Error{bad_file};
  screen.scratch = image.convertToFormat(QImage::Format_RGB32);
  return Ok();
}

// The opening that GET and PUT share: the position, the file, its picture in
// the scratch surface. Without a screen there is nothing to draw on: no
// image and no error.
Status OpenImageTask(RunContext& run, std::optional<ImageTask>& image) {
  const CoordinatePair& at = Pair(run, 1);
  double x = 0, y = 0;
  TRY(ResolveNumbers(run, {{at.x, x}, {at.y, y}}));
  const QString& name = Operand(run, 1);
  TRY(run.services.folder.Size(name));
  if (!run.screen) return Ok();
  const Result<FileStamp> stamp = run.services.folder.Stamp(name);
  if (const QImage* kept = stamp ? run.bitmaps.Find(name, *stamp) : nullptr) {
    run.screen->scratch = *kept;
  } else {
    // Unreadable, or larger than any bitmap of 1024 x 1024 can be.
    const Result<QByteArray> bytes = run.services.folder.Read(name, kMaxBitmapFileBytes);
    if (!bytes) return Error{QStringLiteral("画像ファイルが不正です")};
    TRY(LoadScratch(*run.screen, *bytes));
    if (stamp) run.bitmaps.Keep(name, *stamp, run.screen->scratch);
  }
  image = ImageTask{QPoint(PixelPosition(x), PixelPosition(y)), name};
  return Ok();
}

// Whether a mode word stands in the slot other than inside a longer mode
// word ("OR" inside "XOR" does not count).
bool HasModeWord(const QString& slot, const QString& word, const QStringList& all) {
  for (qsizetype at = slot.indexOf(word); at >= 0; at = slot.indexOf(word, at + 1)) {
    bool inside_longer = false;
    for (const QString& other : all) {
      if (other.size() <= word.size() || !other.contains(word)) continue;
      const qsizetype offset = other.indexOf(word);
      inside_longer = inside_longer || (at >= offset && QStringView(slot).mid(at - offset).startsWith(other));
    }
    if (!inside_longer) return true;
  }
  return false;
}

}  // namespace

Status ExecREF(RunContext& run) {
  if (!run.screen) return Ok();
  run.screen->display = run.screen->drawing.copy();
  run.screen->Refreshed();
  return Ok();
}

Status ExecGET(RunContext& run) {
  std::optional<ImageTask> image;
  TRY(OpenImageTask(run, image));
  if (!image) return Ok();
  Screen& screen = *run.screen;
  // Parts of the rectangle off the surface come out black.
  screen.scratch.fill(Qt::black);
  {
    QPainter painter(&screen.scratch);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(-image->at, screen.drawing);
  }
  // The old file stays whole until the new one is complete.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  run.bitmaps.Forget(image->name);
  if (!QImageWriter(&buffer, "bmp").write(screen.scratch) || !run.services.folder.Replace(image->name, bytes))
    return Error{QStringLiteral("画像の保存に失敗しました")};
  return Ok();
}

Status ExecPUT(RunContext& run) {
  std::optional<ImageTask> image;
  TRY(OpenImageTask(run, image));
  if (!image) return Ok();
  Screen& screen = *run.screen;
  // Every mode word of the mode slot applies, in the order of the list.
  const QString& slot = Operand(run, 2);
  const QStringList words = choices::PutModes();  // COPY, AND, OR, XOR
  constexpr QPainter::CompositionMode kModes[] = {
      QPainter::CompositionMode_Source, QPainter::RasterOp_SourceAndDestination, QPainter::RasterOp_SourceOrDestination,
      QPainter::RasterOp_SourceXorDestination};
  static_assert(std::size(kModes) == 4);
  {
    QPainter painter(&screen.drawing);
    for (int i = 0; i < words.size() && i < int(std::size(kModes)); ++i) {
      if (!HasModeWord(slot, words[i], words)) continue;
      painter.setCompositionMode(kModes[i]);
      painter.drawImage(image->at, screen.scratch);
    }
  }
  screen.Changed();
  return Ok();
}

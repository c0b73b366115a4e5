// Screen refresh, and bitmap files drawn onto and saved from the screen.
#include <QBuffer>
#include <QFile>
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
bool LoadScratch(RunContext& run, Screen& screen, TaskFile& task_file) {
  QFile file;
  QByteArray header;
  qint64 file_size = 0;
  if (task_file.OpenAs(file, QIODevice::ReadOnly)) {
    header = file.read(34);
    file_size = file.size();
  }
  const QString bad_file = QStringLiteral("画像ファイルが不正です");
  if (header.size() < 26) {
    ReportError(run, bad_file);
    return false;
  }
  const qint32 width = qFromLittleEndian<qint32>(header.constData() + 18);
  const qint32 height = qFromLittleEndian<qint32>(header.constData() + 22);
  if (width > kMaxSide || height > kMaxSide) {
    ReportError(run, QStringLiteral("画像サイズが不正です"));
    return false;
  }
  // A negative height is a top-down bitmap; beyond that no picture fits.
  QImage image;
  if (header.size() == 34 && header.startsWith("BM") && width > 0 && height != 0 && height >= -kMaxSide &&
      HoldsItsPixels(header, file_size, width, height) && file.seek(0)) {
    QImageReader reader(&file, "bmp");
    image = reader.read();
  }
  if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide) {
    ReportError(run, bad_file);
    return false;
  }
  screen.getput = image.convertToFormat(QImage::Format_RGB32);
  return true;
}

// The opening that GET and PUT share: the position, the file, its picture in
// the scratch surface.
std::optional<ImageTask> OpenImageTask(RunContext& run) {
  const QString task = run.Text();
  auto [x, y] = ReadCoordinatePair(task);
  if (!ResolveNumbers(run, {&x, &y})) return std::nullopt;
  const QString name = GetOperandText(task, 1);
  auto file = OpenTaskFile(run, name, platform::FolderAccess::kRead);
  if (!file || !run.screen || !LoadScratch(run, *run.screen, *file)) return std::nullopt;
  return ImageTask{QPoint(PixelPosition(x), PixelPosition(y)), name};
}

// "OR" inside "XOR" is not a mode word of its own.
bool HasOr(const QString& text) {
  for (qsizetype at = text.indexOf(u"OR"); at >= 0; at = text.indexOf(u"OR", at + 1))
    if (at == 0 || text[at - 1] != u'X') return true;
  return false;
}

}  // namespace

void ExecREF(RunContext& run) {
  if (!run.screen) return;
  run.screen->picture2 = run.screen->picture1.copy();
  run.screen->Changed();
}

void ExecGET(RunContext& run) {
  const auto image = OpenImageTask(run);
  if (!image) return;
  Screen& screen = *run.screen;
  // Parts of the rectangle off the surface come out black.
  screen.getput.fill(Qt::black);
  {
    QPainter painter(&screen.getput);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(-image->at, screen.picture1);
  }
  // The old file stays whole until the new one is complete.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!QImageWriter(&buffer, "bmp").write(screen.getput) ||
      !platform::ReplaceFolderFile(run.services.folder, image->name, bytes))
    ReportError(run, QStringLiteral("画像の保存に失敗しました"));
}

void ExecPUT(RunContext& run) {
  const auto image = OpenImageTask(run);
  if (!image) return;
  Screen& screen = *run.screen;
  // Every mode word of the mode slot applies, in this order.
  const QString mode = GetOperandText(run.Text(), 2);
  const std::pair<bool, QPainter::CompositionMode> modes[] = {
      {mode.contains(u"COPY"), QPainter::CompositionMode_Source},
      {mode.contains(u"AND"), QPainter::RasterOp_SourceAndDestination},
      {HasOr(mode), QPainter::RasterOp_SourceOrDestination},
      {mode.contains(u"XOR"), QPainter::RasterOp_SourceXorDestination},
  };
  {
    QPainter painter(&screen.picture1);
    for (const auto& [found, mode] : modes) {
      if (!found) continue;
      painter.setCompositionMode(mode);
      painter.drawImage(image->at, screen.getput);
    }
  }
  screen.Changed();
}

// The bitmap path of PUT and GET on arbitrary file bytes. A refused PUT
// leaves the screen as it was; a refused GET leaves the file byte for byte;
// a GET that succeeds leaves a bitmap of the size the old one had.
#include <QImageReader>
#include <cstdint>
#include <cstdlib>

#include "../tests/program_builder.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::World::Get();
  return 0;
}

namespace {

const QString kRunTimeError = QStringLiteral("実行時エラー");

// Runs one task after the start task; true when it reported no error.
bool RunOne(fuzz::Run& r, const QString& text) {
  StartChain(r.program.tasks, {text}, -1);
  r.prompter.boxes.clear();
  r.RunToEnd(4);
  for (const auto& box : r.prompter.boxes)
    if (box.title == kRunTimeError) return false;
  return true;
}

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4 * 1024 * 1024) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  fuzz::World& world = fuzz::World::Get();
  fuzz::Run& r = world.FreshRun();
  const QString path = world.Path("fuzz.bmp");
  Write(path, bytes);

  r.screen.drawing.fill(Qt::darkCyan);
  r.screen.Changed();  // so that the next input finds it black again
  // What the drawing was before each PUT. The first time it shares the
  // drawing's pixels, which costs nothing when the PUT is refused; a PUT that
  // paints leaves the old pixels' memory to it alone, and later copies go
  // into that memory instead of new surfaces.
  QImage before;
  for (const char* text : {"PUT：座標 ( 10 , 20 ) に、画像 [ fuzz.bmp ] を [ COPY ] 表示する",
                           "PUT：座標 ( 630 , -3 ) に、画像 [ fuzz.bmp ] を [ XOR ] 表示する",
                           "PUT：座標 ( -2 , 470 ) に、画像 [ fuzz.bmp ] を [ AND ] 表示する"}) {
    if (before.isDetached())
      fuzz::CopyPixels(r.screen.drawing, before);
    else
      before = r.screen.drawing;
    if (!RunOne(r, QString::fromUtf8(text)) && !fuzz::SamePixels(r.screen.drawing, before)) std::abort();
  }

  const QSize loaded = r.screen.scratch.size();
  if (!RunOne(r, QStringLiteral("GET：座標 ( 600 , 400 ) に表示されている画像を [ fuzz.bmp ] に保存する"))) {
    if (Read(path) != bytes) std::abort();
    return 0;
  }
  // The PUTs loaded the same file, so the new file has the size they saw.
  QImageReader reader(path, "bmp");
  const QImage saved = reader.read();
  if (saved.isNull() || saved.size() != r.screen.scratch.size() || (!loaded.isEmpty() && saved.size() != loaded))
    std::abort();
  return 0;
}

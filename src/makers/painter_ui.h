#pragma once
#include <QColor>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

// The answers to the painter's "変更を保存しますか？".
enum class PainterSaveAnswer { kSave, kDiscard, kCancel };

// What the painter asks of the user: file names, a picture size, a colour,
// the save question and messages. The real one shows system dialogs; tests
// put a scripted one in its place.
class PainterUi {
 public:
  virtual ~PainterUi() = default;
  // A picture to open, starting in `folder`: its path, or empty when cancelled.
  virtual QString OpenFileName(QWidget* parent, const QString& folder) = 0;
  // Where to save, starting at `suggested` (a path): the path, or empty.
  virtual QString SaveFileName(QWidget* parent, const QString& suggested) = 0;
  // A size of 1 to 1024 by 1 to 1024, starting from `current`.
  virtual std::optional<QSize> AskSize(QWidget* parent, const QString& title, QSize current) = 0;
  virtual std::optional<QColor> AskColour(QWidget* parent, const QColor& current) = 0;
  virtual PainterSaveAnswer AskToSave(QWidget* parent) = 0;
  virtual void Message(QWidget* parent, const QString& text) = 0;
};

// System file and colour dialogs, real message boxes.
std::unique_ptr<PainterUi> MakeDesktopPainterUi();

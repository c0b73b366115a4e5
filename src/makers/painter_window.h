#pragma once
#include <QMainWindow>
#include <QUndoStack>
#include <functional>
#include <optional>

#include "makers/paint_ops.h"
#include "makers/painter_canvas.h"
#include "model/result.h"

class QLabel;
class PainterUi;

// ビットマップエディタ: paints a picture of 1 x 1 to 1024 x 1024 pixels and
// saves it as a 24-bit bitmap that PUT draws pixel for pixel. Pictures
// belong in Tavrin's folder, where the PUT and GET dialogs list them.
class PainterWindow : public QMainWindow {
  Q_OBJECT
 public:
  PainterWindow(const QString& folder, PainterUi& ui, QWidget* parent = nullptr);
  ~PainterWindow() override;

  PainterCanvas* canvas() const { return canvas_; }
  QUndoStack& undoStack() { return undo_; }
  // The file the picture is saved to (empty: not yet named).
  const QString& path() const { return path_; }
  // The bare name of the last picture saved into Tavrin's folder, or empty.
  const QString& savedName() const { return saved_name_; }
  bool IsModified() const { return !undo_.isClean(); }

  // A new picture of `size`, unnamed, in the background colour.
  void StartNew(QSize size);
  // Opens the picture at `path`; a message and false when it cannot be read.
  bool OpenPath(const QString& path);
  // Opens the picture at `path`, or says why it cannot.
  Status LoadPath(const QString& path);
  // Starts on `path` (the command line): the picture there, or a new one of
  // the usual size that saving writes there when no file is there yet.
  Status StartOn(const QString& path);

  // The commands of the menus.
  void New();
  void Open();
  bool Save();
  bool SaveAs();
  void MakeMask();
  void Undo();
  void Redo();
  void Cut();
  void Copy();
  void Paste();
  void TurnPicture(paint::Turn turn);
  void ResizeCanvas();
  void ChooseOtherColour();

 signals:
  void Closed();
  // ヘルプ → ビットマップエディタの使い方.
  void HelpRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolBars();
  void ShowColours();
  void ShowTitle();
  void ShowSize();
  void FitZoom();
  bool AskToSaveChanges();
  bool InFolder(const QString& path) const;
  Result<QByteArray> ReadFile(const QString& path) const;
  Status WriteFile(const QString& path, const QByteArray& bytes) const;
  // Writes the picture to `path`; a message and false when it fails.
  bool WritePicture(const QString& path, const QImage& picture);

  QString folder_;
  PainterUi& ui_;
  QUndoStack undo_;
  PainterCanvas* canvas_ = nullptr;
  QString path_;
  QString saved_name_;
  QLabel* colours_ = nullptr;
  QLabel* pointer_ = nullptr;
  QLabel* size_ = nullptr;
  QLabel* zoom_ = nullptr;
};

// Opens the painter over `parent` (a PUT or GET dialog) and returns when it
// closes: on the picture `name` of `folder`, or on a new picture of a size
// the user chooses when `name` is empty. The bare name of the picture it
// last saved into the folder, or nothing. Its ヘルプ menu calls `show_help`.
std::optional<QString> PaintModally(QWidget* parent, const QString& folder, const QString& name, PainterUi& ui,
                                    const std::function<void(QWidget* painter)>& show_help = {});

/*
 * Supplies the desktop PainterUi, where each question the painter asks is answered by a modal Qt
 * dialog or message box built inside the call and gone when the call returns. A cancelled choice
 * comes back as an empty path, std::nullopt or kCancel, which callers take to mean "do nothing".
 * MakeDesktopPainterUi hands out a new instance as a unique_ptr, and the class keeps no state
 * between calls.
 */
#include "makers/painter_ui.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QMessageBox>
#include <QSpinBox>

#include "makers/paint_ops.h"

namespace {

class DesktopPainterUi : public PainterUi {
 public:
  QString OpenFileName(QWidget* parent, const QString& folder) override {
    // The first filter lists bitmaps only, and the second also admits png, gif and jpg;
    // getOpenFileName returns an empty string when the user cancels.
    return QFileDialog::getOpenFileName(parent, QStringLiteral("画像を開く"), folder,
                                        QStringLiteral("ビットマップ (*.bmp);;画像 (*.bmp *.png *.gif *.jpg)"));
  }
  QString SaveFileName(QWidget* parent, const QString& suggested) override {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("名前を付けて保存"), suggested,
                                        QStringLiteral("ビットマップ (*.bmp)"));
  }
  // Both spin boxes are limited to paint::kMinSide..paint::kMaxSide, so a `current` outside that
  // range is shown clamped and the returned size stays inside it; the object names let tests find
  // the dialog and its boxes.
  std::optional<QSize> AskSize(QWidget* parent, const QString& title, QSize current) override {
    QDialog dialog(parent);
    dialog.setObjectName("PictureSize");
    dialog.setWindowTitle(title);
    // The boxes and buttons are created without a parent; the QFormLayout on `dialog` reparents
    // them, so the stack dialog deletes them when the method returns, after their values are read.
    auto* width = new QSpinBox;
    auto* height = new QSpinBox;
    for (QSpinBox* box : {width, height}) {
      box->setRange(paint::kMinSide, paint::kMaxSide);
      box->setSuffix(QStringLiteral(" ピクセル"));
    }
    width->setObjectName("PictureWidth");
    height->setObjectName("PictureHeight");
    width->setValue(current.width());
    height->setValue(current.height());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("幅："), width);
    form->addRow(QStringLiteral("高さ："), height);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return QSize(width->value(), height->value());
  }
  std::optional<QColor> AskColour(QWidget* parent, const QColor& current) override {
    // QColorDialog::getColor returns an invalid QColor when the user cancels, which becomes
    // std::nullopt here.
    const QColor chosen = QColorDialog::getColor(current, parent, QStringLiteral("色の選択"));
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
  }
  PainterSaveAnswer AskToSave(QWidget* parent) override {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ビットマップエディタ"), QStringLiteral("変更を保存しますか？"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setObjectName("PainterSaveQuestion");
    // Enter answers Yes, while Escape or closing the box gives Cancel; the default branch maps any
    // result other than Yes or No to kCancel, so an unexpected result never discards changes.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
      case QMessageBox::Yes: return PainterSaveAnswer::kSave;
      case QMessageBox::No: return PainterSaveAnswer::kDiscard;
      default: return PainterSaveAnswer::kCancel;
    }
  }
  void Message(QWidget* parent, const QString& text) override {
    QMessageBox::information(parent, QStringLiteral("ビットマップエディタ"), text);
  }
};

}  // namespace

std::unique_ptr<PainterUi> MakeDesktopPainterUi() { return std::make_unique<DesktopPainterUi>(); }

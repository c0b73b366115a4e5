/*
 * Shows a small frameless window that stays on top, with the logo and the product labels, centred
 * on the primary screen. It closes itself after three seconds, on any key, or on a click that
 * lands on no label. WA_DeleteOnClose frees it on every one of those paths.
 */
#include "editor/splash.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

#include "platform/fonts.h"

namespace {

QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text, const QFont& font, QRect at,
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setFont(font);
  label->setGeometry(at);
  label->setAlignment(align);
  return label;
}

// No target rectangle is given, so the SVG is drawn over the whole size×size pixmap; the
// transparent fill keeps its empty parts see-through.
QPixmap Logo(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QSvgRenderer renderer(QStringLiteral(":/icons/logo.svg"));
  QPainter painter(&pixmap);
  renderer.render(&painter);
  return pixmap;
}

}  // namespace

Splash::Splash(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("frmSplash");
  // Every close frees the widget, and its member timer goes with it, so nothing fires after a
  // close by key or click.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(486, 169);
  // Strong focus lets keyPressEvent receive the key that dismisses the splash.
  setFocusPolicy(Qt::StrongFocus);

  // One raised frame fills the window; clicks on it (not on its labels) close.
  auto* frame = new QFrame(this);
  frame->setObjectName("Frame1");
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  frame->setLineWidth(2);
  frame->setGeometry(rect());
  frame->setAttribute(Qt::WA_TransparentForMouseEvents);

  auto* logo = new QLabel(this);
  logo->setObjectName("imgLogo");
  logo->setGeometry(16, 24, 121, 121);
  logo->setPixmap(Logo(121));
  logo->setScaledContents(true);
  AddLabel(this, "lblNotice", QStringLiteral("本ソフトウェアは無保証です"), GothicFont(9), {250, 10, 224, 18},
           Qt::AlignRight | Qt::AlignVCenter);
  AddLabel(this, "lblFamily", QStringLiteral("Quobble"), GothicFont(17.25, true), {160, 40, 220, 32});
  AddLabel(this, "lblProduct", QStringLiteral("Tavrin"), GothicFont(26.25, true), {160, 74, 260, 44});
  AddLabel(this, "lblVersion", QStringLiteral("ﾊﾞｰｼﾞｮﾝ 1.0"), GothicFont(12, true), {250, 128, 220, 24},
           Qt::AlignRight | Qt::AlignVCenter);

  // Aligning the two centres places the window in the middle of the screen. Without a primary
  // screen it keeps its default position.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &QWidget::close);
  timer_.start(3000);
}

void Splash::keyPressEvent(QKeyEvent*) { close(); }

void Splash::mousePressEvent(QMouseEvent* event) {
  // A press on a label reaches here through its parent; only the frame
  // (transparent to the mouse) counts.
  if (!childAt(event->position().toPoint())) close();
}

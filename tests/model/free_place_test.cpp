#include <gtest/gtest.h>

#include <QRectF>
#include <algorithm>
#include <cmath>
#include <limits>

#include "model/task_table.h"

namespace {

// The nearest clear corner found the slow way: every crossing of a grown
// box's edge (or near's own row and column) with another, each tried
// against every box.
QPointF NearestClearSlowly(const TaskTable& t, QPointF near, QSizeF size) {
  const double c = TaskTable::kClearance;
  std::vector<QRectF> grown;
  for (int i = 0; i < kSlotCount; ++i)
    if (!t[i].Free())
      grown.emplace_back(t[i].left - c - size.width(), t[i].top - c - size.height(), kBoxWidth + size.width() + 2 * c,
                         kBoxHeight + size.height() + 2 * c);
  std::vector<double> xs{near.x()}, ys{near.y()};
  for (const QRectF& g : grown) {
    xs.insert(xs.end(), {g.left(), g.right()});
    ys.insert(ys.end(), {g.top(), g.bottom()});
  }
  double best = std::numeric_limits<double>::max();
  QPointF found;
  for (double x : xs)
    for (double y : ys) {
      const bool clear = std::none_of(grown.begin(), grown.end(), [&](const QRectF& g) {
        return x > g.left() && x < g.right() && y > g.top() && y < g.bottom();
      });
      const double d = std::hypot(x - near.x(), y - near.y());
      if (clear && d < best) best = d, found = {x, y};
    }
  return found;
}

// Scattered boxes, sparse to crowded, and places to look from inside and
// around them: the place found is clear and as near as the slow search's.
TEST(FreePlace, NearestClearPlaceAmongScatteredBoxes) {
  for (int spread : {400, 900, 2000}) {
    TaskTable t;
    t.Clear();
    for (int i = 0; i < 120; ++i) {
      t[i].text = kNopText;
      t[i].left = float((i * 7919) % spread) + 0.5f * float(i % 2);
      t[i].top = float((i * 104729) % (spread * 3 / 2));
    }
    for (QSizeF size : {QSizeF(kBoxWidth, kBoxHeight), QSizeF(kBoxWidth, kBoxStep + kBoxHeight), QSizeF(700, 300)})
      for (QPointF near : {QPointF(spread / 2.0, spread * 0.75), QPointF(10, 10), QPointF(-300, 200),
                           QPointF(spread * 0.9, spread * 0.3)}) {
        const QPointF at = t.FreePlace(near, size);
        const QRectF block(at, size);
        for (int i = 0; i < 120; ++i)
          ASSERT_FALSE(block.intersects(QRectF(t[i].left, t[i].top, kBoxWidth, kBoxHeight)
                                            .adjusted(-TaskTable::kClearance + 1e-6, -TaskTable::kClearance + 1e-6,
                                                      TaskTable::kClearance - 1e-6, TaskTable::kClearance - 1e-6)))
              << spread << " box " << i;
        const QPointF slow = NearestClearSlowly(t, near, size);
        EXPECT_NEAR(std::hypot(at.x() - near.x(), at.y() - near.y()),
                    std::hypot(slow.x() - near.x(), slow.y() - near.y()), 1e-9)
            << spread << " from " << near.x() << ", " << near.y();
      }
  }
}

// Boxes left out of the search (those about to move) do not block.
TEST(FreePlace, IgnoredBoxesDoNotBlock) {
  TaskTable t;  // start task and joint at (0, 0)
  EXPECT_EQ(t.FreePlace({0, 0}), QPointF(0, kBoxHeight + TaskTable::kClearance));
  EXPECT_EQ(t.FreePlace({0, 0}, QSizeF(kBoxWidth, kBoxHeight), {0, 1}), QPointF(0, 0));
}

}  // namespace

/*
 * Keeps decoded images in a list ordered from most to least recently used, along with a running
 * byte total. Find moves a hit to the front and drops an entry whose stamp no longer matches. Keep
 * first removes any entry of the same name, then evicts from the back until the new image fits
 * under the bound.
 */
#include "interpreter/bitmap_cache.h"

#include <algorithm>

const QImage* BitmapCache::Find(const QString& name, const FileStamp& stamp) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
  if (it == entries_.end()) return nullptr;
  if (!(it->stamp == stamp)) {
    Forget(name);
    return nullptr;
  }
  entries_.splice(entries_.begin(), entries_, it);
  return &entries_.front().image;
}

void BitmapCache::Keep(const QString& name, const FileStamp& stamp, const QImage& image) {
  Forget(name);
  const qint64 bytes = image.sizeInBytes();
  // An image larger than the whole bound is never kept, and the old entry of that name is already
  // gone by this point.
  if (bytes > kBoundBytes) return;
  while (held_ + bytes > kBoundBytes && !entries_.empty()) {
    held_ -= entries_.back().image.sizeInBytes();
    entries_.pop_back();
  }
  entries_.push_front(Entry{name, stamp, image});
  held_ += bytes;
}

void BitmapCache::Forget(const QString& name) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
  if (it == entries_.end()) return;
  held_ -= it->image.sizeInBytes();
  entries_.erase(it);
}

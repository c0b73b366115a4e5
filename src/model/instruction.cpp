/*
 * Parses mnemonics by packing three UTF-16 units into one integer and binary-searching a key table
 * that is sorted at compile time.
 */
#include "model/instruction.h"

#include <algorithm>

namespace {

// Three UTF-16 units in one number, so a look-up is a binary search over
// integers instead of string compares.
constexpr uint64_t Key(char16_t a, char16_t b, char16_t c) {
  // Each unit takes 16 bits, so different triples give different keys; "NOP" is 0x4E<<32 |
  // 0x4F<<16 | 0x50.
  return uint64_t(a) << 32 | uint64_t(b) << 16 | uint64_t(c);
}

struct Entry {
  uint64_t key;
  Instruction id;
};

// The constexpr std::sort runs at compile time. Each id is its index in kMnemonics, which follows
// enum order.
constexpr std::array<Entry, kInstructionCount> SortedKeys() {
  std::array<Entry, kInstructionCount> entries{};
  for (int i = 0; i < kInstructionCount; ++i) {
    const std::u16string_view m = kMnemonics[size_t(i)];
    entries[size_t(i)] = Entry{Key(m[0], m[1], m[2]), Instruction(i)};
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) { return x.key < y.key; });
  return entries;
}

constexpr std::array<Entry, kInstructionCount> kSorted = SortedKeys();

}  // namespace

std::optional<Instruction> ParseMnemonic(QStringView text) {
  // Only the first three units are read, so a full task text such as "MOV：…" parses as MOV.
  if (text.size() < 3) return std::nullopt;
  const uint64_t key = Key(text[0].unicode(), text[1].unicode(), text[2].unicode());
  const auto it =
      std::lower_bound(kSorted.begin(), kSorted.end(), key, [](const Entry& e, uint64_t k) { return e.key < k; });
  if (it == kSorted.end() || it->key != key) return std::nullopt;
  return it->id;
}

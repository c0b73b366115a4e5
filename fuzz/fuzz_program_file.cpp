// The program-file reader on arbitrary bytes: it either refuses the file and
// leaves the table alone, or reads it whole, and what it read saves and
// reads back to the same table (positions without their fractions).
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "model/program_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TaskTable table;
  table[7].text = QStringLiteral("sentinel");
  if (!ParseProgram(bytes, table).ok()) {
    if (table[7].text != QStringLiteral("sentinel")) std::abort();  // a refused read changed the table
    return 0;
  }
  QByteArray saved;
  if (!SerializeProgram(table, saved).ok()) return 0;  // a decoded text that has no single CP932 form
  TaskTable again;
  if (!ParseProgram(saved, again).ok()) std::abort();
  for (int i = 0; i < kSlotCount; ++i)
    if (again[i].text != table[i].text || again[i].link != table[i].link ||
        again[i].left != std::trunc(table[i].left) || again[i].top != std::trunc(table[i].top))
      std::abort();
  return 0;
}

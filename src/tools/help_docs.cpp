// tavrin-help-docs --write FILE | --check FILE
//
// Writes docs/instructions.md from the instruction help table, or checks
// that the committed file is what the table makes (the build runs the check,
// so the guide and the in-program help never disagree).
#include <QFile>
#include <QString>
#include <cstdio>

#include "model/instruction_help.h"

namespace {

void Print(std::FILE* to, const QString& text) { std::fputs(text.toLocal8Bit().constData(), to); }

int Usage() {
  Print(stderr, QStringLiteral("usage: tavrin-help-docs --write FILE | --check FILE\n"));
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  const QString mode = QString::fromLocal8Bit(argv[1]);
  const QString path = QString::fromLocal8Bit(argv[2]);
  const QByteArray made = InstructionDocsMarkdown().toUtf8();

  if (mode == QLatin1String("--write")) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(made) != made.size() || !file.flush()) {
      Print(stderr, QStringLiteral("tavrin-help-docs: cannot write %1: %2\n").arg(path, file.errorString()));
      return 1;
    }
    return 0;
  }
  if (mode == QLatin1String("--check")) {
    QFile file(path);
    const QByteArray committed = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (committed == made) return 0;
    Print(stderr,
          QStringLiteral("error: %1 is not what the instruction help table in src/model/instruction_help.cpp makes.\n"
                         "Regenerate it with:  cmake --build <build folder> --target update_instruction_docs\n"
                         "and commit the result.\n")
              .arg(path));
    return 1;
  }
  return Usage();
}

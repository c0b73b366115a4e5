// tavrin-help-docs --write FILE | --check FILE
//
// Writes docs/instructions.md from the instruction help table, or checks
// that the committed file is what the table makes (the build runs the check,
// so the guide and the in-program help never disagree).
#include <QString>
#include <cstdio>

#include "model/instruction_help.h"
#include "platform/folder_file.h"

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
    if (const Status written = platform::WritePickedFile(path, made); !written) {
      Print(stderr, QStringLiteral("tavrin-help-docs: %1\n").arg(QString(written.message()).replace("\r\n", ": ")));
      return 1;
    }
    return 0;
  }
  if (mode == QLatin1String("--check")) {
    const Result<QByteArray> committed = platform::ReadPickedFile(path, platform::kMaxTextBytes);
    if (committed && *committed == made) return 0;
    Print(stderr,
          QStringLiteral("error: %1 is not what the instruction help table in src/model/instruction_help.cpp makes.\n"
                         "Regenerate it with:  cmake --build <build folder> --target update_instruction_docs\n"
                         "and commit the result.\n")
              .arg(path));
    return 1;
  }
  return Usage();
}

#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class Prompter;
class QLabel;
class QListWidget;
class QPushButton;

// The sample programs that come with Tavrin, and the dialog that lists them
// and opens a copy of one, so the original stays as it came.

// One sample as samples.txt lists it: "file<TAB>title<TAB>description".
struct SampleEntry {
  QString file;  // the program, a bare name in the samples folder
  QString title;
  QString description;
};

// The folder `name` that ships with a program in `exe_dir`:
// ../share/tavrin/NAME when it is installed, NAME beside it in the build
// tree; empty when neither exists.
QString FindShippedFolder(const QString& exe_dir, const QString& name);

// The samples folder for a program in `exe_dir`.
inline QString FindSamplesFolder(const QString& exe_dir) {
  return FindShippedFolder(exe_dir, QStringLiteral("samples"));
}

// The samples that the folder's samples.txt lists, in its order. A line
// that does not name an existing program with a title is left out.
std::vector<SampleEntry> ReadSampleIndex(const QString& folder);

// The program and every file in the folder that its tasks name (bitmaps,
// wave files, byte files, chained programs with their own files).
QStringList SampleFiles(const QString& folder, const QString& program);

// Copies the files `names` of the folder `from` into Tavrin's folder. A file
// already there with the same contents is left as it is; when some hold
// other contents, one question names them all, and no answers no. What
// fails is told (`what` names the kind of file: "サンプル", "素材"); true
// when every file is in Tavrin's folder afterwards.
bool CopyFolderFiles(const QString& from, const QStringList& names, const QString& tavrin_folder, Prompter& prompter,
                     const QString& what);

// Copies a sample and its files into Tavrin's folder and returns the copied
// program's path, or an empty text when nothing is to be opened: the user
// declined to overwrite a file of the same name with other contents, or a
// copy failed (the user is told).
QString CopySample(const QString& samples_folder, const QString& program, const QString& tavrin_folder,
                   Prompter& prompter);

class SampleGallery : public QDialog {
  Q_OBJECT
 public:
  SampleGallery(const QString& samples_folder, const QString& tavrin_folder, Prompter& prompter,
                QWidget* parent = nullptr);

  QListWidget* list() const { return list_; }
  QPushButton* openButton() const { return open_button_; }
  // Copies the chosen sample; the dialog closes when the copy is ready.
  void OpenChosen();
  // The copied program's path once the dialog has closed with it.
  const QString& copied() const { return copied_; }

 private:
  void ShowChosen();

  QString samples_folder_, tavrin_folder_;
  Prompter& prompter_;
  std::vector<SampleEntry> samples_;
  QListWidget* list_;
  QLabel* description_;
  QPushButton* open_button_;
  QString copied_;
};

// The gallery of the samples found beside the running program, shown
// modally; `open` receives the copied program's path after it has closed.
void ShowSampleGallery(QWidget* parent, const QString& tavrin_folder, Prompter& prompter,
                       const std::function<void(const QString&)>& open);
// The same with real message boxes.
void ShowSampleGallery(QWidget* parent, const QString& tavrin_folder, const std::function<void(const QString&)>& open);

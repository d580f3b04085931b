#ifndef VOLTARYN_APP_SAVED_FILE_NOTE_H_
#define VOLTARYN_APP_SAVED_FILE_NOTE_H_

#include <QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QToolButton;
QT_END_NAMESPACE

class PathLabel;

// A line that says where a file just went: "저장함:" and its path (the file
// name always in view, the whole path as tooltip), with "열기" to open the
// file and "폴더 열기" to open its folder in the desktop's programs
// (app/desktop_open.h). Hidden until the first file is saved.
class SavedFileNote : public QWidget {
  Q_OBJECT

 public:
  explicit SavedFileNote(QWidget* parent);

  // Shows `path`, the file just written, replacing the one before.
  void showSaved(const QString& path);
  // The path shown; empty before the first file.
  const QString& path() const { return path_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void openFile();
  void openFolder();
  void retranslateUi();

  QString path_;
  QLabel* lblSaved;
  PathLabel* lblSavedPath;
  QToolButton* btnOpenSaved;
  QToolButton* btnOpenSavedFolder;
};

#endif  // VOLTARYN_APP_SAVED_FILE_NOTE_H_

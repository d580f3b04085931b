#ifndef VOLTARYN_APP_COLLECTION_VIEW_H_
#define VOLTARYN_APP_COLLECTION_VIEW_H_

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/log_pane.h"
#include "core/collection/collection.h"

QT_BEGIN_NAMESPACE
class QDateTime;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QShortcut;
class QSpinBox;
class QSplitter;
QT_END_NAMESPACE

namespace core {
struct ProgramState;
}  // namespace core
class CollectionRunner;
class PathLabel;
class SavedFileNote;

// The data-collection view: opens list files and runs the commands of
// core::Collection, whose events it shows in its widgets; the message log
// mmOut shows the lines. Each command (Open, Auto, Merge Static, the double
// click) takes what it needs from the widgets and the list opened as it
// starts and runs through a CollectionRunner, in stages on a thread of their
// own, so the window repaints and answers clicks all along: a stage reads no
// widget and never waits for the window, and its lines, progress and events
// come back to the user-interface thread, which shows them in order. The
// question before a collection run is asked there, in the middle of Open.
// Meanwhile the view refuses (with a beep) Open, Auto, Merge Static and
// double clicks in the list box, keeps the list's selection from the user's
// clicks, and takes a stop request from the Stop button or Escape.
class TfrmCollection : public QWidget {
  Q_OBJECT

 public:
  // `shared` must outlive the view.
  TfrmCollection(core::ProgramState& shared, QWidget* owner);
  ~TfrmCollection() override;

  // The controls, named as the user and the tests know them.
  QWidget* pnlHeader = nullptr;
  QPushButton* btnOpen = nullptr;
  QComboBox* cbIV = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* btnAuto = nullptr;
  QPushButton* btnStop = nullptr;  // enabled only while a command runs
  QPushButton* btnMerge = nullptr;
  // One check box per step of core::logSteps(), in its order, named "cb" and
  // the step's caption without blanks; the first three also by name.
  std::vector<QCheckBox*> stepBoxes;
  QCheckBox* cbGPSfile = nullptr;
  QCheckBox* cbOutFile = nullptr;
  QCheckBox* cbMapfile = nullptr;
  QLabel* lbJobs = nullptr;
  QSpinBox* seJobs = nullptr;          // logs analysed at the same time
  QCheckBox* cbChangedOnly = nullptr;  // skip logs whose outputs are up to date
  QCheckBox* cbKeepGoing = nullptr;    // go on past a log whose analysis fails
  PathLabel* lbListFile = nullptr;
  QListWidget* lbList = nullptr;
  QSplitter* Splitter1 = nullptr;
  // The message log, each line with the time it came beside it. It follows
  // its end as lines come, unless the user has scrolled up; a new command
  // goes back to the end.
  LogPane* mmOut = nullptr;
  QPushButton* btnSaveLog = nullptr;     // "로그 저장": the log as UTF-8 text
  SavedFileNote* pnlSavedLog = nullptr;  // where the log was saved last
  QProgressBar* pbRun = nullptr;         // month list, vehicle log, share of bytes, time left
  QFileDialog* OpenDialog1 = nullptr;

  // True from the start of a command until it has ended and the view has
  // taken its outcome (commandFinished), the question of Open included.
  bool running() const;

  // Asks the command in progress to stop (the Stop button, Escape): the
  // step in progress is abandoned, its earlier output stays as it was, and
  // the log says where the run stopped. Nothing when no command runs.
  void requestStop();

  // What the Open dialog's accepted path goes to (btnOpenClick).
  void openPath(const QString& path);

  void btnOpenClick();
  void btnAutoClick();
  void btnMergeClick();
  void lbListDblClick();
  // Asks for a file and writes the message log into it whole, each line
  // after the date and time it came (UTF-8, CR LF line ends); a failure
  // shows the error box and leaves no file.
  void btnSaveLogClick();

  // Appends a line to the message log as a command's lines come; callable
  // from any thread.
  void line(std::string_view text);
  // True once a stop of the command in progress has been asked for.
  bool stopRequested() const;

 signals:
  // A command has ended: its last line is in the log and its error, if any,
  // has been shown.
  void commandFinished();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void rememberSettings();
  void createHeader();
  void createStepBoxes();
  void createBody();
  // Keeps the message log's end in view until the user scrolls away from it.
  void followLog();
  void appendLog(const QString& text, const QDateTime& time);
  // Sets every caption in the program's language.
  void retranslateUi();
  using Next = std::function<void()>;

  // Starts a command unless one is running already (then it beeps and
  // returns false); the options of its runs are taken now.
  bool beginCommand();
  void finishCommand(const QString& error);
  // On the command's thread: opens the lists of `kinds` from `from` on; a
  // collection list ends the stage with its question.
  Next openLists(const std::string& path, const std::vector<core::ListKind>& kinds,
                 std::size_t from);
  void askCollectionRun(const core::OpenedList& list, const std::string& path,
                        const std::vector<core::ListKind>& kinds, std::size_t next);
  // The run's request with the step boxes and the speed box as they are now.
  core::CollectionRequest requestNow() const;

  // The list box, its label and the buttons for what was opened.
  void showOpened(const core::OpenedList& list);
  // A list that could not be read leaves nothing to be analysed or merged.
  void forgetList();
  void showList(const core::OpenedList& list);
  void showItems(const std::vector<std::string>& items);
  void selectRow(int row);
  int selectedRow() const;
  void showProgress();

  std::unique_ptr<core::Collection> collection_;
  // Declared after collection_, so that it is destroyed first: a command
  // still running is stopped and waited for before the collection goes.
  std::unique_ptr<CollectionRunner> runner_;
  // What the list box and its label show: the items are the list box's
  // lines, in order; the path is the label's, empty while it shows its
  // caption. A collection list shown while it runs keeps the path before.
  core::OpenedList shown_;
  core::CollectionRequest options_;  // jobs and the run options, taken as a command begins
  QShortcut* escape_ = nullptr;
  QString listFileCaption_;  // what lbListFile shows until a list is loaded
  int logEnd_ = 0;           // the log's scroll range end before its latest change
};

#endif  // VOLTARYN_APP_COLLECTION_VIEW_H_

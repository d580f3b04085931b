#ifndef VOLTARYN_APP_COLLECTION_VIEW_H_
#define VOLTARYN_APP_COLLECTION_VIEW_H_

#include <QString>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "core/progress.h"

QT_BEGIN_NAMESPACE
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
class QThread;
QT_END_NAMESPACE

namespace core {
class Collection;
struct ProgramState;
}  // namespace core
class GuiCalls;
class WidgetControls;

// The data-collection view: opens list files and drives the pipeline of
// core::Collection over its controls; the message log mmOut is its
// ProgressSink. Each command (Open, Auto, Merge Static, the double click)
// runs on a thread of its own, so the window repaints and answers clicks
// all along: the command reads and changes the widgets through the
// user-interface thread, and its log lines and progress arrive there in
// order. Meanwhile the view refuses (with a beep) Open, Auto, Merge Static
// and double clicks in the list box, keeps the list's selection from the
// user's clicks, and takes a stop request from the Stop button or Escape.
class TfrmCollection : public QWidget, public core::ProgressSink {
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
  // the step's caption without blanks; the design's three by name.
  std::vector<QCheckBox*> stepBoxes;
  QCheckBox* cbGPSfile = nullptr;
  QCheckBox* cbOutFile = nullptr;
  QCheckBox* cbMapfile = nullptr;
  QLabel* lbJobs = nullptr;
  QSpinBox* seJobs = nullptr;          // logs analysed at the same time
  QCheckBox* cbChangedOnly = nullptr;  // skip logs whose outputs are up to date
  QCheckBox* cbKeepGoing = nullptr;    // go on past a log whose analysis fails
  QLabel* lbListFile = nullptr;
  QListWidget* lbList = nullptr;
  QSplitter* Splitter1 = nullptr;
  QPlainTextEdit* mmOut = nullptr;
  QProgressBar* pbRun = nullptr;  // month list, vehicle log, share of bytes, time left
  QFileDialog* OpenDialog1 = nullptr;

  // True from the start of a command until it has ended and the view has
  // taken its outcome (commandFinished).
  bool running() const { return worker_ != nullptr; }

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

  // core::ProgressSink, called on the command's thread.
  void line(std::string_view text) override;
  bool stopRequested() override;
  void itemProgress(int item, int items) override;
  void fileProgress(std::uint64_t done, std::uint64_t total) override;
  void runProgress(const core::RunProgress& progress) override;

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
  // Sets every caption in the program's language.
  void retranslateUi();
  // Starts one command of the collection on its own thread unless one is
  // running already.
  void runGuarded(std::function<void()> command);
  void finishCommand(const QString& error);
  // Asks the user-interface thread to show the latest progress, once.
  void postProgress();
  void showProgress();

  std::unique_ptr<GuiCalls> ui_;
  std::unique_ptr<WidgetControls> controls_;
  std::unique_ptr<core::Collection> collection_;
  QThread* worker_ = nullptr;  // the command's thread while it runs
  QShortcut* escape_ = nullptr;
  std::atomic<bool> stop_{false};
  QString listFileCaption_;  // what lbListFile shows until a list is loaded

  // The latest progress, written by the command's thread.
  std::mutex progressMutex_;
  bool progressPosted_ = false;
  bool runKnown_ = false;  // a whole-run progress has come
  core::RunProgress run_;
  int item_ = 0;
  int items_ = 0;
  int permille_ = 0;
};

#endif  // VOLTARYN_APP_COLLECTION_VIEW_H_

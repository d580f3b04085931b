#ifndef VOLTARYN_APP_COLLECTION_VIEW_H_
#define VOLTARYN_APP_COLLECTION_VIEW_H_

#include <QString>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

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
class QSplitter;
QT_END_NAMESPACE

namespace core {
class Collection;
struct ProgramState;
}  // namespace core
class WidgetControls;

// The data-collection view: opens list files and drives the pipeline of
// core::Collection over its controls; the message log mmOut is its
// ProgressSink. While a command runs it lets the window process events,
// refuses (with a beep) Open, Auto, Merge Static and double clicks in the
// list box, and keeps the list's selection from the user's clicks until the
// command has returned.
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
  QPushButton* btnMerge = nullptr;
  QCheckBox* cbGPSfile = nullptr;
  QCheckBox* cbOutFile = nullptr;
  QCheckBox* cbMapfile = nullptr;
  QLabel* lbListFile = nullptr;
  QListWidget* lbList = nullptr;
  QSplitter* Splitter1 = nullptr;
  QPlainTextEdit* mmOut = nullptr;
  QProgressBar* pbRun = nullptr;  // vehicle log i of n and the share of it read
  QFileDialog* OpenDialog1 = nullptr;

  // True while a command of the view runs.
  bool running() const;

  // What the Open dialog's accepted path goes to (btnOpenClick).
  void openPath(const QString& path);

  void btnOpenClick();
  void btnAutoClick();
  void btnMergeClick();
  void lbListDblClick();

  // core::ProgressSink
  void line(std::string_view text) override;
  bool stopRequested() override;
  void processEvents() override;
  void itemProgress(int item, int items) override;
  void fileProgress(std::uint64_t done, std::uint64_t total) override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void rememberSettings();
  void createHeader();
  void createBody();
  // Sets every caption in the program's language.
  void retranslateUi();
  // Runs one command of the collection unless one is running already.
  void runGuarded(const std::function<void()>& command);
  void showProgress();

  std::unique_ptr<WidgetControls> controls_;
  std::unique_ptr<core::Collection> collection_;
  std::chrono::steady_clock::time_point lastEvents_;
  int item_ = 0;
  int items_ = 0;
  int permille_ = 0;
  QString listFileCaption_;  // what lbListFile shows until a list is loaded
};

#endif  // VOLTARYN_APP_COLLECTION_VIEW_H_

#ifndef VOLTARYN_APP_MAIN_FRAME_H_
#define VOLTARYN_APP_MAIN_FRAME_H_

#include <QMainWindow>
#include <memory>

QT_BEGIN_NAMESPACE
class QStackedLayout;
class QStatusBar;
class QToolBar;
class QToolButton;
QT_END_NAMESPACE

namespace core {
struct ProgramState;
}  // namespace core
class TdmBigData;
class TfrmCollection;
class TfrmStatics;

// The program's one top-level window: the tool bar tbMain that picks a view,
// the panel pnlLayout that hosts the views and the status bar StatusBar1.
// Each view is created on the first click of its button, owned by this
// window, and afterwards only brought to the front, keeping its state. At
// the first start it is maximised over a normal place of 1384 x 800 (the
// size the views are laid out for) cut to the screen; later it comes back
// as the user left it.
class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  // `shared` must outlive the window. FormCreate runs here.
  explicit TfrmMain(core::ProgramState& shared, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // The data module that the statistics view works on; set at start-up once
  // it exists, before the event loop runs. It must outlive the window.
  void setDataModule(TdmBigData* dm) { dmBigData_ = dm; }

  QToolBar* tbMain;
  QToolButton* btnCollection;
  QToolButton* btnStatics;
  QToolButton* btnQuit;
  QWidget* pnlLayout;
  QStatusBar* StatusBar1;

  // Empty until the first click of their buttons, never cleared afterwards.
  TfrmCollection* frmCollection = nullptr;
  TfrmStatics* frmStatics = nullptr;

  void FormCreate();
  void btnCollectionClick();
  void btnStaticsClick();
  // Closes the window, which ends the program once control is back in the
  // event loop.
  void btnQuitClick();

 protected:
  void changeEvent(QEvent* event) override;
  // While the collection view runs a command, closing asks whether to stop
  // it. Yes stops the run and closes the window once the run has ended, so
  // nothing is written after the window has gone; No keeps both.
  void closeEvent(QCloseEvent* event) override;

 private:
  QToolButton* addButton(const char* name, const QString& image);
  // Sets every caption in the program's language.
  void retranslateUi();
  void addSeparator(int width);
  // Embeds `view` in pnlLayout (on its first showing) and brings it to the front.
  void showView(QWidget* view);
  // The size, place and maximised state of the last run (app/settings.h),
  // put back on a screen when they lie off every screen; nothing when none
  // was saved. rememberWindow() saves them as the window closes.
  void restoreWindow();
  void rememberWindow();

  core::ProgramState& shared_;
  TdmBigData* dmBigData_ = nullptr;
  bool closeAfterRun_ = false;
  QStackedLayout* views_;
};

// The program's two long-lived objects as the start-up makes them. The
// window goes before the data module that its statistics view uses.
struct Program {
  Program();
  ~Program();
  std::unique_ptr<TdmBigData> dmBigData;
  std::unique_ptr<TfrmMain> frmMain;
};

// The start-up sequence once the application object exists: sets the program
// font and icon, creates the main
// window (maximised by FormCreate), then the data module and runs its
// creation handler, whose failure is shown in one error box before any
// window is on screen; then shows the window. No exception leaves it.
void startProgram(Program& program, core::ProgramState& shared);

// The font of every window: "Segoe UI" 9 pt where installed, else the
// desktop's sans font at 9 pt. Call once after the application exists.
void applyProgramFont();

#endif  // VOLTARYN_APP_MAIN_FRAME_H_

#include "app/main_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QScreen>
#include <QStackedLayout>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "app/big_data.h"
#include "app/collection_view.h"
#include "app/dialogs.h"
#include "app/least_size.h"
#include "app/run_command.h"
#include "app/settings.h"
#include "app/statics.h"
#include "core/collection/program_state.h"

namespace {

const QString kGeometryKey = QStringLiteral("Main/Geometry");

}  // namespace

TfrmMain::TfrmMain(core::ProgramState& shared, QWidget* parent)
    : QMainWindow(parent), shared_(shared) {
  Q_INIT_RESOURCE(resources);  // the images live in a static library
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Voltaryn"));
  // 1384 x 800, the size the views are laid out for, where the screen has
  // room for it, centred on it.
  const QRect available = screen()->availableGeometry();
  QRect place(QPoint(), QSize(1384, 800).boundedTo(available.size()));
  place.moveCenter(available.center());
  setGeometry(place);

  tbMain = new QToolBar(this);
  tbMain->setObjectName(QStringLiteral("tbMain"));
  tbMain->setMovable(false);
  tbMain->setFloatable(false);
  tbMain->setMinimumHeight(65);
  tbMain->setIconSize(QSize(40, 40));
  tbMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  tbMain->setContextMenuPolicy(Qt::PreventContextMenu);
  addToolBar(Qt::TopToolBarArea, tbMain);

  addSeparator(33);
  btnCollection = addButton("btnCollection", QStringLiteral(":/images/collection.svg"));
  btnStatics = addButton("btnStatics", QStringLiteral(":/images/statistics.svg"));
  addSeparator(13);
  btnQuit = addButton("btnQuit", QStringLiteral(":/images/quit.svg"));

  pnlLayout = new QWidget(this);
  pnlLayout->setObjectName(QStringLiteral("pnlLayout"));
  // Every view stays visible in the panel; showing one only raises it.
  views_ = new QStackedLayout(pnlLayout);
  views_->setStackingMode(QStackedLayout::StackAll);
  views_->setContentsMargins(0, 0, 0, 0);
  setCentralWidget(pnlLayout);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setMinimumHeight(24);
  setStatusBar(StatusBar1);

  connect(btnCollection, &QToolButton::clicked, this, &TfrmMain::btnCollectionClick);
  connect(btnStatics, &QToolButton::clicked, this, &TfrmMain::btnStaticsClick);
  connect(btnQuit, &QToolButton::clicked, this, &TfrmMain::btnQuitClick);

  retranslateUi();
  FormCreate();
  restoreWindow();
}

TfrmMain::~TfrmMain() = default;

QToolButton* TfrmMain::addButton(const char* name, const QString& image) {
  auto* button = new QToolButton(tbMain);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(QIcon(image));
  button->setIconSize(QSize(40, 40));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setAutoRaise(true);
  tbMain->addWidget(button);
  return button;
}

void TfrmMain::addSeparator(int width) {
  auto* gap = new QWidget(tbMain);
  gap->setFixedWidth(width);
  tbMain->addWidget(gap);
}

void TfrmMain::retranslateUi() {
  btnCollection->setText(tr("데이터 수집"));
  btnStatics->setText(tr("통계 분석"));
  btnQuit->setText(tr("종료"));
  for (QToolButton* button : {btnCollection, btnStatics, btnQuit})
    setLeastSize(button, QSize(70, 62));
}

void TfrmMain::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslateUi();
  QMainWindow::changeEvent(event);
}

void TfrmMain::FormCreate() { setWindowState(windowState() | Qt::WindowMaximized); }

// restoreGeometry also brings back onto a screen a place saved on a
// screen that is gone.
void TfrmMain::restoreWindow() {
  const QByteArray saved = app_settings::value(kGeometryKey).toByteArray();
  if (!saved.isEmpty()) restoreGeometry(saved);
}

void TfrmMain::rememberWindow() { app_settings::setValue(kGeometryKey, saveGeometry()); }

void TfrmMain::showView(QWidget* view) {
  if (views_->indexOf(view) < 0) {
    // Borderless and opaque, so that the view underneath never shows through.
    view->setWindowFlags(Qt::Widget);
    view->setAutoFillBackground(true);
    views_->addWidget(view);
  }
  view->setVisible(true);
  views_->setCurrentWidget(view);
  view->raise();
}

void TfrmMain::btnCollectionClick() {
  runCommand(this, [this] {
    if (frmCollection == nullptr) frmCollection = new TfrmCollection(shared_, this);
    showView(frmCollection);
  });
}

void TfrmMain::btnStaticsClick() {
  // The statistics view's creation handler reads the database and may fail;
  // the reference then stays empty and the next click tries again.
  runCommand(this, [this] {
    if (frmStatics == nullptr) frmStatics = new TfrmStatics(dmBigData_, shared_.map, this);
    showView(frmStatics);
  });
}

void TfrmMain::btnQuitClick() { close(); }

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (frmCollection == nullptr || !frmCollection->running()) {
    rememberWindow();
    QMainWindow::closeEvent(event);
    return;
  }
  event->ignore();
  if (closeAfterRun_) return;  // already stopping
  dialogs::LiveQuestion question(this, tr("데이터 수집이 진행 중입니다. 중지하고 종료할까요?"));
  // The run may end while the question is open: it then asks only to quit.
  const QMetaObject::Connection ended =
      connect(frmCollection, &TfrmCollection::commandFinished, this,
              [&question] { question.reword(tr("데이터 수집이 끝났습니다. 종료할까요?")); });
  const bool yes = question.ask();
  disconnect(ended);
  if (!yes) return;
  if (!frmCollection->running()) {  // it ended while the question was open
    rememberWindow();
    event->accept();
    return;
  }
  closeAfterRun_ = true;
  StatusBar1->showMessage(tr("작업을 중지하는 중..."));
  connect(
      frmCollection, &TfrmCollection::commandFinished, this, [this] { close(); },
      Qt::QueuedConnection);
  frmCollection->requestStop();
}

void applyProgramFont() {
  const QString segoe = QStringLiteral("Segoe UI");
  QFont font = QFontDatabase::families().contains(segoe) ? QFont(segoe) : QApplication::font();
  font.setPointSize(9);
  QApplication::setFont(font);
}

Program::Program() = default;

Program::~Program() {
  frmMain.reset();
  dmBigData.reset();
}

void startProgram(Program& program, core::ProgramState& shared) {
  applyProgramFont();
  program.frmMain = std::make_unique<TfrmMain>(shared);
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/voltaryn.svg")));
  program.dmBigData = std::make_unique<TdmBigData>();
  // A database that cannot be opened is reported before the window appears;
  // start-up goes on and the statistics view shows an empty table.
  runCommand(nullptr, [&] { program.dmBigData->DataModuleCreate(); });
  program.frmMain->setDataModule(program.dmBigData.get());
  program.frmMain->show();
}

#include "app/collection_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/collection_runner.h"
#include "app/dialogs.h"
#include "app/least_size.h"
#include "app/log_pane.h"
#include "app/path_label.h"
#include "app/run_command.h"
#include "app/saved_file_note.h"
#include "app/settings.h"
#include "app/signal_widgets.h"
#include "core/collection/collection.h"
#include "core/collection/steps.h"
#include "core/error.h"
#include "core/text/paths.h"
#include "core/text/staged_file.h"

namespace {

template <typename T>
T* named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QFont logFont() {
  QFont font = QFontDatabase::families().contains(QStringLiteral("Courier New"))
                   ? QFont(QStringLiteral("Courier New"))
                   : QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(9);
  return font;
}

// The first five of `paths`, one a line, and a count of the rest.
QString firstNamed(const std::vector<std::string>& paths) {
  constexpr std::size_t kNamed = 5;
  QStringList names;
  for (std::size_t i = 0; i < std::min(paths.size(), kNamed); ++i)
    names.append(QString::fromStdString(paths[i]));
  if (paths.size() > kNamed) {
    names.append(QCoreApplication::translate("TfrmCollection", "그 밖에 %n개", nullptr,
                                             static_cast<int>(paths.size() - kNamed)));
  }
  return names.join(QLatin1Char('\n'));
}

}  // namespace

TfrmCollection::TfrmCollection(core::ProgramState& shared, QWidget* owner) : QWidget(owner) {
  setObjectName(QStringLiteral("frmCollection"));
  resize(1096, 728);
  createHeader();
  createBody();
  OpenDialog1 = named(new QFileDialog(this), "OpenDialog1");
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog1->setFileMode(QFileDialog::AnyFile);

  // The keyboard order runs through the buttons, then the step boxes with
  // "Map file" before "Out File" (their places on the bar); the boxes of
  // later steps follow in the order of the steps.
  QList<QWidget*> order{btnOpen, cbIV, btnAuto, btnStop, btnMerge, cbGPSfile, cbMapfile, cbOutFile};
  for (QCheckBox* box : stepBoxes) {
    if (!order.contains(box)) order.append(box);
  }
  order << seJobs << cbChangedOnly << cbKeepGoing;
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

  collection_ = std::make_unique<core::Collection>(shared, core::programFolder());
  runner_ = std::make_unique<CollectionRunner>(*collection_, nullptr);
  connect(runner_.get(), &CollectionRunner::lineWritten, this, &TfrmCollection::appendLog);
  connect(runner_.get(), &CollectionRunner::listReached, this, &TfrmCollection::showOpened);
  connect(runner_.get(), &CollectionRunner::logReached, this, &TfrmCollection::selectRow);
  connect(runner_.get(), &CollectionRunner::progressChanged, this, &TfrmCollection::showProgress);
  connect(runner_.get(), &CollectionRunner::finished, this, &TfrmCollection::finishCommand);
  retranslateUi();
  rememberSettings();

  // Escape stops a run whenever the window is active, whichever view is in
  // front; it is enabled only while a command runs.
  escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape_->setContext(Qt::WindowShortcut);
  escape_->setEnabled(false);
  connect(escape_, &QShortcut::activated, this, &TfrmCollection::requestStop);

  connect(btnOpen, &QPushButton::clicked, this, &TfrmCollection::btnOpenClick);
  connect(btnAuto, &QPushButton::clicked, this, &TfrmCollection::btnAutoClick);
  connect(btnStop, &QPushButton::clicked, this, &TfrmCollection::requestStop);
  connect(btnMerge, &QPushButton::clicked, this, &TfrmCollection::btnMergeClick);
  connect(btnSaveLog, &QPushButton::clicked, this, &TfrmCollection::btnSaveLogClick);
  // A double click anywhere in the list acts on the selected item, which the
  // first click of a double click on an item has made it.
  connect(lbList, &QListWidget::itemDoubleClicked, this, &TfrmCollection::lbListDblClick);
  connect(static_cast<ListBox*>(lbList), &ListBox::blankDoubleClicked, this,
          &TfrmCollection::lbListDblClick);
}

// A command still running is stopped and waited for (runner_ goes first):
// it writes nothing after the view has gone, and what it has queued to the
// view goes with it.
TfrmCollection::~TfrmCollection() = default;

// The step boxes, the speed and the options of a run come back as the user
// left them, and are saved as soon as they change.
void TfrmCollection::rememberSettings() {
  for (QCheckBox* box : stepBoxes) {
    // "Collection/GPSfile" for cbGPSfile.
    const QString key = QStringLiteral("Collection/") + box->objectName().mid(2);
    app_settings::restoreCheck(key, box);
    connect(box, &QCheckBox::toggled, this, [key, box] { app_settings::saveCheck(key, box); });
  }
  app_settings::restoreComboText(QStringLiteral("Collection/Speed"), cbIV);
  connect(cbIV, &QComboBox::currentTextChanged, this,
          [this] { app_settings::saveComboText(QStringLiteral("Collection/Speed"), cbIV); });
  app_settings::restoreCheck(QStringLiteral("Collection/ChangedOnly"), cbChangedOnly);
  connect(cbChangedOnly, &QCheckBox::toggled, this, [this] {
    app_settings::saveCheck(QStringLiteral("Collection/ChangedOnly"), cbChangedOnly);
  });
  app_settings::restoreCheck(QStringLiteral("Collection/KeepGoing"), cbKeepGoing);
  connect(cbKeepGoing, &QCheckBox::toggled, this,
          [this] { app_settings::saveCheck(QStringLiteral("Collection/KeepGoing"), cbKeepGoing); });
  const int jobs = app_settings::value(QStringLiteral("Collection/Jobs"), 0).toInt();
  if (jobs >= seJobs->minimum() && jobs <= seJobs->maximum()) seJobs->setValue(jobs);
  connect(seJobs, &QSpinBox::valueChanged, this,
          [](int value) { app_settings::setValue(QStringLiteral("Collection/Jobs"), value); });
}

// The top bar, its controls left to right in a fixed order, each at least
// the size set for it; the list file's path takes what is left, at the right
// edge.
void TfrmCollection::createHeader() {
  pnlHeader = named(new QWidget(this), "pnlHeader");
  pnlHeader->setMinimumHeight(31);

  btnOpen = named(new QPushButton(pnlHeader), "btnOpen");

  cbIV = named(new QComboBox(pnlHeader), "cbIV");
  cbIV->setEditable(true);
  cbIV->setInsertPolicy(QComboBox::NoInsert);
  cbIV->addItems({"1", "5", "10", "15", "20", "30"});
  cbIV->setCurrentIndex(1);

  Label1 = named(new QLabel(pnlHeader), "Label1");

  btnAuto = named(new QPushButton(pnlHeader), "btnAuto");
  btnAuto->setEnabled(false);

  btnStop = named(new QPushButton(pnlHeader), "btnStop");
  btnStop->setEnabled(false);

  btnMerge = named(new QPushButton(pnlHeader), "btnMerge");
  btnMerge->setEnabled(false);

  createStepBoxes();

  lbJobs = named(new QLabel(pnlHeader), "lbJobs");
  seJobs = named(new QSpinBox(pnlHeader), "seJobs");
  seJobs->setRange(1, 256);
  seJobs->setValue(std::max(1, QThread::idealThreadCount()));
  lbJobs->setBuddy(seJobs);
  cbChangedOnly = named(new QCheckBox(pnlHeader), "cbChangedOnly");
  cbKeepGoing = named(new QCheckBox(pnlHeader), "cbKeepGoing");

  lbListFile = named(new PathLabel(pnlHeader), "lbListFile");
  lbListFile->setTextFormat(Qt::PlainText);
  lbListFile->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  auto* bar = new QHBoxLayout;
  bar->setSpacing(6);
  bar->addWidget(btnOpen);
  bar->addSpacing(12);
  bar->addWidget(cbIV);
  bar->addWidget(Label1);
  bar->addSpacing(12);
  bar->addWidget(btnAuto);
  bar->addWidget(btnStop);
  bar->addWidget(btnMerge);
  bar->addSpacing(12);
  for (QCheckBox* box : stepBoxes) bar->addWidget(box);
  bar->addStretch(1);

  btnSaveLog = named(new QPushButton(pnlHeader), "btnSaveLog");
  pnlSavedLog = new SavedFileNote(pnlHeader);

  // The options of a run and the log's own button, for which the top bar
  // has no room, on a row of their own below it; the list file's path
  // takes what is left there, at the right edge, where a narrow window
  // still leaves room for its file name.
  auto* options = new QHBoxLayout;
  options->setSpacing(6);
  options->addWidget(lbJobs);
  options->addWidget(seJobs);
  options->addSpacing(12);
  options->addWidget(cbChangedOnly);
  options->addSpacing(12);
  options->addWidget(cbKeepGoing);
  options->addSpacing(12);
  options->addWidget(btnSaveLog);
  options->addWidget(pnlSavedLog);
  options->addSpacing(12);
  options->addWidget(lbListFile, 1);

  auto* rows = new QVBoxLayout(pnlHeader);
  rows->setContentsMargins(8, 3, 8, 3);
  rows->setSpacing(2);
  rows->addLayout(bar);
  rows->addLayout(options);
}

// Each step's box starts as the step's default, captioned as the step in
// every language.
void TfrmCollection::createStepBoxes() {
  for (const core::LogStep& step : core::logSteps()) {
    const QString caption = QString::fromUtf8(step.caption);
    auto* box = new QCheckBox(caption, pnlHeader);
    box->setObjectName(QStringLiteral("cb") + QString(caption).remove(QLatin1Char(' ')));
    box->setChecked(step.onByDefault);
    stepBoxes.push_back(box);
  }
  cbGPSfile = pnlHeader->findChild<QCheckBox*>(QStringLiteral("cbGPSfile"));
  cbOutFile = pnlHeader->findChild<QCheckBox*>(QStringLiteral("cbOutFile"));
  cbMapfile = pnlHeader->findChild<QCheckBox*>(QStringLiteral("cbMapfile"));
}

void TfrmCollection::createBody() {
  Splitter1 = named(new QSplitter(Qt::Horizontal, this), "Splitter1");
  Splitter1->setChildrenCollapsible(false);

  lbList = named(new ListBox(Splitter1), "lbList");
  lbList->setSelectionMode(QAbstractItemView::SingleSelection);

  auto* right = named(new QWidget(Splitter1), "pnlOut");
  mmOut = named(new LogPane(right), "mmOut");
  mmOut->timeMargin()->setObjectName(QStringLiteral("mmOutTimes"));
  mmOut->setReadOnly(true);
  mmOut->setFont(logFont());
  mmOut->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmOut->setWordWrapMode(QTextOption::NoWrap);
  mmOut->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mmOut->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  followLog();
  pbRun = named(new QProgressBar(right), "pbRun");
  pbRun->setRange(0, 1000);
  pbRun->setVisible(false);

  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->setSpacing(2);
  rightLayout->addWidget(mmOut, 1);
  rightLayout->addWidget(pbRun);

  Splitter1->addWidget(lbList);
  Splitter1->addWidget(right);
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  Splitter1->setHandleWidth(3);
  Splitter1->setSizes({200, width() - 200 - Splitter1->handleWidth()});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnlHeader);
  layout->addWidget(Splitter1, 1);
}

void TfrmCollection::retranslateUi() {
  // "Open", "Auto", "Merge Static" and the step boxes (createStepBoxes) keep
  // their captions in every language; the source texts are the Korean
  // program's.
  btnOpen->setText(tr("Open"));
  Label1->setText(tr("km/h 이상"));
  btnAuto->setText(tr("Auto"));
  btnStop->setText(tr("중지"));
  btnStop->setToolTip(tr("진행 중인 작업을 멈춥니다 (Esc)"));
  btnMerge->setText(tr("Merge Static"));
  lbJobs->setText(tr("동시 작업"));
  seJobs->setToolTip(tr("동시에 분석하는 차량 로그의 수"));
  cbChangedOnly->setText(tr("변경된 로그만"));
  cbChangedOnly->setToolTip(
      tr("선택한 단계의 출력이 로그, 차량 색인과 설정보다 새로우면 그 로그를 건너뜁니다"));
  cbKeepGoing->setText(tr("오류가 나도 계속"));
  cbKeepGoing->setToolTip(tr(
      "분석에 실패한 로그를 기록하고 다음 로그로 넘어갑니다 (끄면 첫 실패에서 실행을 끝냅니다)"));
  // Once a list is loaded the label shows its path, which stays.
  const QString caption = tr("List File");
  if (listFileCaption_.isNull() || lbListFile->text() == listFileCaption_)
    lbListFile->setPath(caption);
  listFileCaption_ = caption;
  OpenDialog1->setWindowTitle(tr("열기"));
  btnSaveLog->setText(tr("로그 저장"));
  btnSaveLog->setToolTip(tr("메시지 로그를 UTF-8 텍스트 파일로 저장합니다"));
  setLeastSize(btnOpen, QSize(75, 25));
  setLeastSize(cbIV, QSize(38, 0));
  setLeastSize(btnAuto, QSize(75, 25));
  setLeastSize(btnStop, QSize(60, 25));
  setLeastSize(btnMerge, QSize(103, 25));
  if (pbRun->isVisible()) showProgress();
}

void TfrmCollection::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslateUi();
  QWidget::changeEvent(event);
}

bool TfrmCollection::beginCommand() {
  if (!runner_->begin()) {
    QApplication::beep();
    return false;
  }
  options_.jobs = seJobs->value();
  options_.skipUpToDate = cbChangedOnly->isChecked();
  options_.keepGoing = cbKeepGoing->isChecked();
  // The list and its selection belong to the run: the daily summary writes
  // the selected item's text into every day record. The run selects its
  // items through the selection model; the user's clicks select nothing.
  lbList->setSelectionMode(QAbstractItemView::NoSelection);
  btnStop->setEnabled(true);
  escape_->setEnabled(true);
  // A new command's lines are followed, wherever the user left the log.
  mmOut->verticalScrollBar()->setValue(mmOut->verticalScrollBar()->maximum());
  return true;
}

void TfrmCollection::finishCommand(const QString& error) {
  lbList->setSelectionMode(QAbstractItemView::SingleSelection);
  btnStop->setEnabled(false);
  escape_->setEnabled(false);
  pbRun->setVisible(false);
  if (!error.isEmpty()) dialogs::showError(this, error);
  emit commandFinished();
}

bool TfrmCollection::running() const { return runner_->running(); }

void TfrmCollection::requestStop() {
  if (!running()) return;
  runner_->requestStop();
  btnStop->setEnabled(false);
}

core::CollectionRequest TfrmCollection::requestNow() const {
  core::CollectionRequest request = options_;
  request.steps = core::StepSet();
  for (std::size_t i = 0; i < stepBoxes.size(); ++i)
    request.steps.set(core::logSteps()[i], stepBoxes[i]->isChecked());
  request.speed = cbIV->currentText().toStdString();
  return request;
}

// Open: the log is emptied, the vehicle index loaded, and the lists that
// the name makes the file opened in turn; a collection list is run in
// between, once the user has said Yes.
void TfrmCollection::openPath(const QString& path) {
  if (!beginCommand()) return;
  mmOut->clear();
  runner_->runStage([this, fn = path.toStdString()]() -> Next {
    std::vector<core::ListKind> kinds;
    try {
      kinds = collection_->beginOpen(fn, *runner_);
    } catch (const core::ListUnreadable&) {
      runner_->post([this] { forgetList(); });
      throw;
    }
    return openLists(fn, kinds, 0);
  });
}

TfrmCollection::Next TfrmCollection::openLists(const std::string& path,
                                               const std::vector<core::ListKind>& kinds,
                                               std::size_t from) {
  for (std::size_t i = from; i < kinds.size(); ++i) {
    const core::ListKind kind = kinds[i];
    core::OpenedList list;
    try {
      list = core::openList(kind, path);
    } catch (const core::ListUnreadable&) {
      // An unreadable collection list leaves the list box as it was, with
      // nothing enabled.
      if (kind == core::ListKind::Collection) {
        runner_->post([this] {
          btnAuto->setEnabled(false);
          btnMerge->setEnabled(false);
        });
      } else {
        runner_->post([this] { forgetList(); });
      }
      throw;
    }
    runner_->post([this, list] { showOpened(list); });
    if (kind == core::ListKind::Collection) {
      return [this, list, path, kinds, i] { askCollectionRun(list, path, kinds, i + 1); };
    }
  }
  return {};
}

void TfrmCollection::askCollectionRun(const core::OpenedList& list, const std::string& path,
                                      const std::vector<core::ListKind>& kinds, std::size_t next) {
  // No run goes on while the question is open: nothing to stop yet.
  btnStop->setEnabled(false);
  escape_->setEnabled(false);
  const bool yes = dialogs::askYesNo(
      this, QCoreApplication::translate("Collection", "데이터 수집 자동화 (5분이상 소요)"));
  btnStop->setEnabled(true);
  escape_->setEnabled(true);
  if (!yes) {
    dialogs::showInformation(this,
                             QCoreApplication::translate("Collection", "데이터 수집 자동화 취소"));
    runner_->runStage([this, path, kinds, next] { return openLists(path, kinds, next); });
    return;
  }
  core::CollectionRequest request = requestNow();
  request.fromCollectionList = true;
  runner_->runStage([this, list, request, path, kinds, next]() mutable -> Next {
    // Every month list is read before the first log is analysed, so that a
    // list that cannot be read stops the run before it starts.
    try {
      request.lists = core::monthListsOf(list);
    } catch (const core::ListUnreadable&) {
      runner_->post([this] { forgetList(); });
      throw;
    }
    collection_->run(request, *runner_);
    return openLists(path, kinds, next);
  });
}

void TfrmCollection::btnOpenClick() {
  if (running()) {
    QApplication::beep();
    return;
  }
  // The dialog starts where the last list was chosen (else the program
  // folder) and offers the three kinds of list; any name may still be typed.
  OpenDialog1->setDirectory(app_settings::openFolder());
  OpenDialog1->setNameFilter(app_settings::listFileFilter());
  if (OpenDialog1->exec() != QDialog::Accepted) return;
  const QStringList chosen = OpenDialog1->selectedFiles();
  if (chosen.isEmpty()) return;
  app_settings::rememberOpenFolder(chosen.first());
  openPath(chosen.first());
}

// Auto over the month list shown.
void TfrmCollection::btnAutoClick() {
  if (!beginCommand()) return;
  core::CollectionRequest request = requestNow();
  request.lists.push_back({shown_.path, shown_.items, false});
  runner_->runStage([this, request]() -> Next {
    collection_->run(request, *runner_);
    return {};
  });
}

void TfrmCollection::btnMergeClick() {
  if (!beginCommand()) return;
  runner_->runStage([this, listFile = shown_.path, items = shown_.items]() -> Next {
    const core::MergeSummary merged = collection_->merge(listFile, items, *runner_);
    if (merged.stale.empty() && merged.staleEvents.empty()) return {};
    // The tables are written as they always are; the box names the files
    // that went into them although their logs have changed since.
    std::vector<std::string> summaries;
    for (const core::StaleSummary& stale : merged.stale) summaries.push_back(stale.summary);
    std::vector<std::string> events;
    for (const core::StaleFile& stale : merged.staleEvents) events.push_back(stale.file);
    QStringList texts;
    if (!summaries.empty()) {
      texts.append(tr("일 요약 파일 %n개가 차량 로그보다 오래되었습니다. 로그가 바뀐 뒤 "
                      "다시 요약되지 않아 예전 내용 그대로 병합되었습니다:\n%1",
                      nullptr, static_cast<int>(summaries.size()))
                       .arg(firstNamed(summaries)));
    }
    if (!events.empty()) {
      texts.append(tr("주행 · 충전 · 품질 파일 %n개가 차량 로그보다 오래되었습니다. 로그가 바뀐 "
                      "뒤 다시 만들어지지 않아 예전 내용 그대로 병합되었습니다:\n%1",
                      nullptr, static_cast<int>(events.size()))
                       .arg(firstNamed(events)));
    }
    const QString text = texts.join(QStringLiteral("\n\n"));
    runner_->post([this, text] { dialogs::showInformation(this, text); });
    return {};
  });
}

// The double click: nothing while the list box is disabled, else the
// selected item's log; "List index out of bounds (-1)" when none is.
void TfrmCollection::lbListDblClick() {
  if (!beginCommand()) return;
  const bool enabled = lbList->isEnabled();
  const int row = selectedRow();
  const std::string item = row >= 0 ? shown_.items[static_cast<std::size_t>(row)] : std::string();
  const core::CollectionRequest request = requestNow();
  runner_->runStage([this, enabled, row, listFile = shown_.path, item, request]() -> Next {
    if (!enabled) return {};
    if (row < 0) core::throwIndexOutOfBounds(row);
    collection_->analyze(core::logOf(listFile, item), item, request.steps, request.speed, *runner_);
    return {};
  });
}

void TfrmCollection::showOpened(const core::OpenedList& list) {
  if (list.kind == core::ListKind::Collection) {
    // Its lines are shown in the disabled list box while it runs; the label
    // keeps the list shown before.
    btnAuto->setEnabled(false);
    btnMerge->setEnabled(false);
    shown_.kind = list.kind;
    showItems(list.items);
    selectRow(-1);
    lbList->setEnabled(false);
    return;
  }
  showList(list);
  btnAuto->setEnabled(list.enablesAuto());
  btnMerge->setEnabled(list.enablesMerge());
}

void TfrmCollection::forgetList() {
  shown_ = core::OpenedList();
  showItems({});
  selectRow(-1);
  lbList->setEnabled(true);
  lbListFile->setPath(listFileCaption_);
  btnAuto->setEnabled(false);
  btnMerge->setEnabled(false);
}

// The list enabled with its first item selected, its path in the label.
void TfrmCollection::showList(const core::OpenedList& list) {
  shown_ = list;
  lbList->setEnabled(true);
  lbListFile->setPath(QString::fromStdString(list.path));
  showItems(list.items);
  selectRow(lbList->count() > 0 ? 0 : -1);
}

void TfrmCollection::showItems(const std::vector<std::string>& items) {
  shown_.items = items;
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(items.size()));
  for (const std::string& text : items) texts.append(QString::fromStdString(text));
  lbList->clear();
  lbList->addItems(texts);
}

void TfrmCollection::selectRow(int row) {
  QItemSelectionModel* selection = lbList->selectionModel();
  if (row < 0 || row >= lbList->count()) {
    selection->clear();
    return;
  }
  // Through the selection model, so that it works whatever the user may
  // click meanwhile; the item comes into sight as the run reaches it.
  const QModelIndex index = lbList->model()->index(row, 0);
  selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  lbList->scrollTo(index);
}

int TfrmCollection::selectedRow() const {
  const QModelIndexList rows = lbList->selectionModel()->selectedIndexes();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void TfrmCollection::line(std::string_view text) { runner_->line(text); }

bool TfrmCollection::stopRequested() const { return runner_->stopRequested(); }

void TfrmCollection::showProgress() {
  const CollectionRunner::Progress progress = runner_->progress();
  pbRun->setValue(progress.value);
  pbRun->setFormat(progress.text);
  pbRun->setVisible(true);
}

// The log follows its end while the user leaves it there; scrolled up, it
// stays where the user put it. While it follows, it stays at its end
// whatever moves the end: new lines, or the progress bar that takes room
// below it while a command runs.
void TfrmCollection::followLog() {
  QScrollBar* bar = mmOut->verticalScrollBar();
  connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
    if (bar->value() >= logEnd_) bar->setValue(maximum);
    logEnd_ = maximum;
  });
}

// The text pane itself jumps to the end on every line; a user who has
// scrolled up is put back where they were.
void TfrmCollection::appendLog(const QString& text, const QDateTime& time) {
  QScrollBar* bar = mmOut->verticalScrollBar();
  const int kept = bar->value();
  const bool atEnd = kept >= bar->maximum();
  mmOut->appendLine(text, time);
  bar->setValue(atEnd ? bar->maximum() : kept);
}

void TfrmCollection::btnSaveLogClick() {
  const QString listFile = QString::fromStdString(shown_.path);
  const QString folder =
      listFile.isEmpty() ? app_settings::openFolder() : QFileInfo(listFile).absolutePath();
  const QString name =
      QStringLiteral("Voltaryn_log_%1.txt")
          .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")));
  const QString path = dialogs::saveFileName(this, tr("로그 저장"), QDir(folder).filePath(name),
                                             tr("텍스트 (*.txt);;모든 파일 (*)"));
  if (path.isEmpty()) return;
  const bool saved = runCommand(this, [&] {
    core::StagedFile file(QDir::toNativeSeparators(path).toStdString());
    // The log's own lines after their times, each ended as every text file
    // of the program is.
    QString text = mmOut->timedText();
    if (!text.isEmpty())
      text.replace(QLatin1Char('\n'), QStringLiteral("\r\n")) += QStringLiteral("\r\n");
    file.append(text.toStdString());
    file.commit();
  });
  if (saved) pnlSavedLog->showSaved(path);
}

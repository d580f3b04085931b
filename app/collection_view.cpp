#include "app/collection_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "app/escape_state.h"
#include "app/run_command.h"
#include "app/widget_controls.h"
#include "core/collection/collection.h"

namespace {

// How often a long run lets the window repaint and take clicks. The core asks
// on every record, millions of times per log, so most calls only read the
// clock.
constexpr std::chrono::milliseconds kEventInterval(30);

// Right edge of the header's fixed controls; lbListFile takes the rest.
constexpr int kListFileLeft = 690;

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

}  // namespace

TfrmCollection::TfrmCollection(core::ProgramState& shared, QWidget* owner) : QWidget(owner) {
  setObjectName(QStringLiteral("frmCollection"));
  resize(1096, 728);
  createHeader();
  createBody();
  OpenDialog1 = named(new QFileDialog(this), "OpenDialog1");
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog1->setFileMode(QFileDialog::AnyFile);

  setTabOrder(btnOpen, cbIV);
  setTabOrder(cbIV, btnAuto);
  setTabOrder(btnAuto, btnMerge);
  setTabOrder(btnMerge, cbGPSfile);
  setTabOrder(cbGPSfile, cbMapfile);
  setTabOrder(cbMapfile, cbOutFile);

  controls_ = std::make_unique<WidgetControls>(CollectionWidgets{
      this, lbList, lbListFile, btnAuto, btnMerge, cbGPSfile, cbOutFile, cbMapfile, cbIV, mmOut});
  collection_ = std::make_unique<core::Collection>(shared, *controls_, *this);
  escape_state::install();

  connect(btnOpen, &QPushButton::clicked, this, &TfrmCollection::btnOpenClick);
  connect(btnAuto, &QPushButton::clicked, this, &TfrmCollection::btnAutoClick);
  connect(btnMerge, &QPushButton::clicked, this, &TfrmCollection::btnMergeClick);
}

TfrmCollection::~TfrmCollection() = default;

void TfrmCollection::createHeader() {
  pnlHeader = named(new QWidget(this), "pnlHeader");
  pnlHeader->setFixedHeight(31);
  pnlHeader->installEventFilter(this);

  btnOpen = named(new QPushButton(QStringLiteral("Open"), pnlHeader), "btnOpen");
  btnOpen->setGeometry(8, 3, 75, 25);

  cbIV = named(new QComboBox(pnlHeader), "cbIV");
  cbIV->setEditable(true);
  cbIV->setInsertPolicy(QComboBox::NoInsert);
  cbIV->addItems({"1", "5", "10", "15", "20", "30"});
  cbIV->setCurrentIndex(1);
  cbIV->setGeometry(101, 4, 38, 23);

  Label1 = named(new QLabel(QStringLiteral("km/h 이상"), pnlHeader), "Label1");
  Label1->setGeometry(145, 3, 60, 25);

  btnAuto = named(new QPushButton(QStringLiteral("Auto"), pnlHeader), "btnAuto");
  btnAuto->setGeometry(209, 3, 75, 25);
  btnAuto->setEnabled(false);

  btnMerge = named(new QPushButton(QStringLiteral("Merge Static"), pnlHeader), "btnMerge");
  btnMerge->setGeometry(290, 3, 103, 25);
  btnMerge->setEnabled(false);

  cbGPSfile = named(new QCheckBox(QStringLiteral("GPS file"), pnlHeader), "cbGPSfile");
  cbGPSfile->setGeometry(408, 3, 85, 25);
  cbOutFile = named(new QCheckBox(QStringLiteral("Out File"), pnlHeader), "cbOutFile");
  cbOutFile->setGeometry(498, 3, 80, 25);
  cbOutFile->setChecked(true);
  cbMapfile = named(new QCheckBox(QStringLiteral("Map file"), pnlHeader), "cbMapfile");
  cbMapfile->setGeometry(583, 3, 90, 25);

  lbListFile = named(new QLabel(QStringLiteral("List File"), pnlHeader), "lbListFile");
  lbListFile->setTextFormat(Qt::PlainText);
  lbListFile->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lbListFile->setGeometry(kListFileLeft, 3, 1096 - kListFileLeft - 8, 25);
}

void TfrmCollection::createBody() {
  Splitter1 = named(new QSplitter(Qt::Horizontal, this), "Splitter1");
  Splitter1->setChildrenCollapsible(false);

  lbList = named(new QListWidget(Splitter1), "lbList");
  lbList->setSelectionMode(QAbstractItemView::SingleSelection);
  lbList->viewport()->installEventFilter(this);
  lbList->installEventFilter(this);

  auto* right = named(new QWidget(Splitter1), "pnlOut");
  mmOut = named(new QPlainTextEdit(right), "mmOut");
  mmOut->setReadOnly(true);
  mmOut->setFont(logFont());
  mmOut->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmOut->setWordWrapMode(QTextOption::NoWrap);
  mmOut->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mmOut->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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
  Splitter1->setSizes({200, 1096 - 200 - 3});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnlHeader);
  layout->addWidget(Splitter1, 1);
}

bool TfrmCollection::running() const { return collection_->running(); }

void TfrmCollection::runGuarded(const std::function<void()>& command) {
  if (running()) {
    QApplication::beep();
    return;
  }
  item_ = items_ = permille_ = 0;
  runCommand(this, command);
  pbRun->setVisible(false);
}

void TfrmCollection::openPath(const QString& path) {
  const std::string fn = path.toStdString();
  runGuarded([&] { collection_->Open(fn); });
}

void TfrmCollection::btnOpenClick() {
  if (running()) {
    QApplication::beep();
    return;
  }
  if (OpenDialog1->exec() != QDialog::Accepted) return;
  const QStringList chosen = OpenDialog1->selectedFiles();
  if (!chosen.isEmpty()) openPath(chosen.first());
}

void TfrmCollection::btnAutoClick() {
  runGuarded([&] { collection_->Auto(); });
}

void TfrmCollection::btnMergeClick() {
  runGuarded([&] { collection_->MergeStatic(); });
}

void TfrmCollection::lbListDblClick() {
  runGuarded([&] { collection_->AnalyzeSelected(); });
}

void TfrmCollection::line(std::string_view text) {
  mmOut->appendPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

bool TfrmCollection::stopRequested() { return escape_state::isEscapeDown(); }

void TfrmCollection::processEvents() {
  const auto now = std::chrono::steady_clock::now();
  if (now - lastEvents_ < kEventInterval) return;
  lastEvents_ = now;
  QCoreApplication::processEvents();
}

void TfrmCollection::itemProgress(int item, int items) {
  item_ = item;
  items_ = items;
  permille_ = 0;
  showProgress();
}

void TfrmCollection::fileProgress(std::uint64_t done, std::uint64_t total) {
  permille_ =
      total == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(done, total) * 1000 / total);
  showProgress();
}

void TfrmCollection::showProgress() {
  const int percent = permille_ / 10;
  if (items_ > 0) {
    pbRun->setValue((item_ * 1000 + permille_) / items_);
    pbRun->setFormat(
        QStringLiteral("차량 로그 %1 / %2 · %3%").arg(item_ + 1).arg(items_).arg(percent));
  } else {
    pbRun->setValue(permille_);
    pbRun->setFormat(QStringLiteral("%1%").arg(percent));
  }
  pbRun->setVisible(true);
}

bool TfrmCollection::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (lbListFile == nullptr || lbList == nullptr) return false;  // still being built
  if (watched == pnlHeader && type == QEvent::Resize) {
    lbListFile->setGeometry(kListFileLeft, 3, std::max(0, pnlHeader->width() - kListFileLeft - 8),
                            25);
    return false;
  }
  if (watched == lbList->viewport()) {
    // The list and its selection belong to a run in progress: the daily
    // summary writes the selected item's text into every day record.
    if (running()) {
      if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        QApplication::beep();
      return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
             type == QEvent::MouseButtonRelease || type == QEvent::MouseMove;
    }
    // A double click anywhere in the list, also below its last item, acts on
    // the item under the pointer, which the first click has selected.
    if (type == QEvent::MouseButtonDblClick) {
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      const QModelIndex row = lbList->indexAt(at);
      if (row.isValid())
        lbList->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
      lbListDblClick();
      return true;
    }
    return false;
  }
  if (watched == lbList && type == QEvent::KeyPress && running()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;
    QApplication::beep();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

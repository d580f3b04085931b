#include "app/collection_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "app/escape_state.h"
#include "app/least_size.h"
#include "app/path_label.h"
#include "app/run_command.h"
#include "app/settings.h"
#include "app/signal_widgets.h"
#include "app/widget_controls.h"
#include "core/collection/collection.h"

namespace {

// How often a long run lets the window repaint and take clicks. The core asks
// on every record, millions of times per log, so most calls only read the
// clock.
constexpr std::chrono::milliseconds kEventInterval(30);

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
  retranslateUi();
  rememberSettings();

  connect(btnOpen, &QPushButton::clicked, this, &TfrmCollection::btnOpenClick);
  connect(btnAuto, &QPushButton::clicked, this, &TfrmCollection::btnAutoClick);
  connect(btnMerge, &QPushButton::clicked, this, &TfrmCollection::btnMergeClick);
  // A double click anywhere in the list acts on the selected item, which the
  // first click of a double click on an item has made it.
  connect(lbList, &QListWidget::itemDoubleClicked, this, &TfrmCollection::lbListDblClick);
  connect(static_cast<ListBox*>(lbList), &ListBox::blankDoubleClicked, this,
          &TfrmCollection::lbListDblClick);
}

TfrmCollection::~TfrmCollection() = default;

// The top bar in the order of the design, each control at least its design
// size; the list file's path takes what is left, at the right edge.
// The step boxes and the speed come back as the user left them, and are
// saved as soon as they change.
void TfrmCollection::rememberSettings() {
  const struct {
    const char* key;
    QCheckBox* box;
  } checks[] = {{"Collection/GPSfile", cbGPSfile},
                {"Collection/OutFile", cbOutFile},
                {"Collection/Mapfile", cbMapfile}};
  for (const auto& check : checks) {
    const QString key = QString::fromLatin1(check.key);
    app_settings::restoreCheck(key, check.box);
    QCheckBox* box = check.box;
    connect(box, &QCheckBox::toggled, this, [key, box] { app_settings::saveCheck(key, box); });
  }
  app_settings::restoreComboText(QStringLiteral("Collection/Speed"), cbIV);
  connect(cbIV, &QComboBox::currentTextChanged, this,
          [this] { app_settings::saveComboText(QStringLiteral("Collection/Speed"), cbIV); });
}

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

  btnMerge = named(new QPushButton(pnlHeader), "btnMerge");
  btnMerge->setEnabled(false);

  cbGPSfile = named(new QCheckBox(pnlHeader), "cbGPSfile");
  cbOutFile = named(new QCheckBox(pnlHeader), "cbOutFile");
  cbOutFile->setChecked(true);
  cbMapfile = named(new QCheckBox(pnlHeader), "cbMapfile");

  lbListFile = named(new PathLabel(pnlHeader), "lbListFile");
  lbListFile->setTextFormat(Qt::PlainText);
  lbListFile->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // A long path must not widen the window: the label takes the room left
  // and shortens the path in its middle.
  lbListFile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  auto* bar = new QHBoxLayout(pnlHeader);
  bar->setContentsMargins(8, 3, 8, 3);
  bar->setSpacing(6);
  bar->addWidget(btnOpen);
  bar->addSpacing(12);
  bar->addWidget(cbIV);
  bar->addWidget(Label1);
  bar->addSpacing(12);
  bar->addWidget(btnAuto);
  bar->addWidget(btnMerge);
  bar->addSpacing(12);
  bar->addWidget(cbGPSfile);
  bar->addWidget(cbOutFile);
  bar->addWidget(cbMapfile);
  bar->addSpacing(12);
  bar->addWidget(lbListFile, 1);
}

void TfrmCollection::createBody() {
  Splitter1 = named(new QSplitter(Qt::Horizontal, this), "Splitter1");
  Splitter1->setChildrenCollapsible(false);

  lbList = named(new ListBox(Splitter1), "lbList");
  lbList->setSelectionMode(QAbstractItemView::SingleSelection);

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
  Splitter1->setSizes({200, width() - 200 - Splitter1->handleWidth()});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnlHeader);
  layout->addWidget(Splitter1, 1);
}

void TfrmCollection::retranslateUi() {
  // "Open", "Auto", "Merge Static" and the step boxes keep these captions in
  // every language; the source texts are the Korean program's.
  btnOpen->setText(tr("Open"));
  Label1->setText(tr("km/h 이상"));
  btnAuto->setText(tr("Auto"));
  btnMerge->setText(tr("Merge Static"));
  cbGPSfile->setText(tr("GPS file"));
  cbOutFile->setText(tr("Out File"));
  cbMapfile->setText(tr("Map file"));
  // Once a list is loaded the label shows its path, which stays.
  const QString caption = tr("List File");
  if (listFileCaption_.isNull() || lbListFile->text() == listFileCaption_)
    lbListFile->setText(caption);
  listFileCaption_ = caption;
  OpenDialog1->setWindowTitle(tr("열기"));
  setLeastSize(btnOpen, QSize(75, 25));
  setLeastSize(cbIV, QSize(38, 0));
  setLeastSize(btnAuto, QSize(75, 25));
  setLeastSize(btnMerge, QSize(103, 25));
  if (pbRun->isVisible()) showProgress();
}

void TfrmCollection::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslateUi();
  QWidget::changeEvent(event);
}

bool TfrmCollection::running() const { return collection_->running(); }

void TfrmCollection::runGuarded(const std::function<void()>& command) {
  if (running()) {
    QApplication::beep();
    return;
  }
  item_ = items_ = permille_ = 0;
  // The list and its selection belong to the run: the daily summary writes
  // the selected item's text into every day record. The run selects its
  // items through the selection model; the user's clicks select nothing.
  lbList->setSelectionMode(QAbstractItemView::NoSelection);
  runCommand(this, command);
  lbList->setSelectionMode(QAbstractItemView::SingleSelection);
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
    pbRun->setFormat(tr("차량 로그 %1 / %2 · %3%").arg(item_ + 1).arg(items_).arg(percent));
  } else {
    pbRun->setValue(permille_);
    pbRun->setFormat(QStringLiteral("%1%").arg(percent));
  }
  pbRun->setVisible(true);
}

/*
 * Provides a bar with a run/cancel button, a state label and an SQL editor, and runs the editor's
 * SQL through SqlRunner while the interface stays responsive. run first looks for a statement that
 * changes data; it runs one read-write only after a yes, and otherwise opens the SQL in a fresh
 * SqlQuery. start records whether the run changes data, switches the bar to its running state and
 * emits runStarted. ended, called when the runner finishes, swaps the new query into dm_ or closes
 * the old one, then emits runEnded with whether the run changed data and whether it was cancelled.
 * running_ and cancelled_ decide the button's text and the label in retranslateUi.
 */
#include "app/statics_sql_pane.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <utility>

#include "app/big_data.h"
#include "app/dialogs.h"
#include "app/least_size.h"
#include "app/run_command.h"
#include "app/sql_runner.h"
#include "core/store/big_data_store.h"
#include "core/store/row_view.h"
#include "core/store/sql_run.h"

namespace {

// Both sums of days print as a time of day with the same '12 hours'
// modifier (SQLite's time() counts from noon of a Julian day), and both
// give a whole-day count beside it, so sums over 24 hours read right.
const char* const kDefaultSql[] = {
    "select Groups, LTRIM(CarNO,8), count(*), sum(fRunTime), round(sum(fRunTime)-0.499,0) as "
    "day, Time(sum(fRunTime),'12 hours') as time, sum(fChrTime), round(sum(fChrTime)-0.499,0) "
    "as chrday, Time(sum(fChrTime),'12 hours') as chrtime, LTrim(Region,3)",
    "FROM BigData WHERE Dates like '2021-01%' ",
    "Group by CarNO",
};

}  // namespace

StaticsSqlPane::StaticsSqlPane(TdmBigData* dm, QWidget* parent)
    : QWidget(parent), dm_(dm), runner_(std::make_unique<SqlRunner>(dm->conFD(), nullptr)) {
  setObjectName(QStringLiteral("pnlQry"));
  setMinimumHeight(72);
  Button1 = new QPushButton(this);
  Button1->setObjectName(QStringLiteral("Button1"));
  lblSqlState = new QLabel(this);
  lblSqlState->setObjectName(QStringLiteral("lblSqlState"));
  lblSqlState->hide();
  mmoSQL = new QPlainTextEdit(this);
  mmoSQL->setObjectName(QStringLiteral("mmoSQL"));
  mmoSQL->setMinimumHeight(70);
  // With its height policy Ignored, the editor takes whatever height the splitter gives it instead
  // of asking for room of its own.
  mmoSQL->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  auto* bar = new QHBoxLayout(this);
  bar->setContentsMargins(8, 1, 1, 1);
  bar->setSpacing(8);
  bar->addWidget(Button1, 0, Qt::AlignVCenter);
  bar->addWidget(lblSqlState);
  bar->addWidget(mmoSQL, 1);
  // The button neither runs nor cancels by itself; it only forwards the click as runClicked for
  // the owner to act on.
  connect(Button1, &QPushButton::clicked, this, &StaticsSqlPane::runClicked);
  connect(runner_.get(), &SqlRunner::finished, this, &StaticsSqlPane::ended);
  retranslateUi();
}

StaticsSqlPane::~StaticsSqlPane() = default;

QString StaticsSqlPane::defaultSql() {
  QStringList lines;
  for (const char* line : kDefaultSql) lines << QString::fromUtf8(line);
  return lines.join(QLatin1Char('\n'));
}

QString StaticsSqlPane::sql() const { return mmoSQL->toPlainText(); }

void StaticsSqlPane::setSql(const QString& text) { mmoSQL->setPlainText(text); }

bool StaticsSqlPane::cancelRequested() const { return runner_->cancelRequested(); }

void StaticsSqlPane::run() {
  const QString text = mmoSQL->toPlainText();
  std::string changing;
  // When runCommand reports that the check did not get through, the old result is closed and
  // runEnded(false, false) reports a run that never started.
  if (!runCommand(this, [&] {
        changing = core::firstChangingStatement(dm_->conFD(), text.toStdString());
      })) {
    dm_->qryFDSQL().close();
    emit runEnded(false, false);
    return;
  }
  // A changing statement runs only after a yes; a no returns here without runStarted or runEnded,
  // and the previous result stays.
  if (!changing.empty()) {
    const QString question = tr("이 SQL은 데이터를 바꿉니다:\n%1\n\n실행할까요?")
                                 .arg(QString::fromStdString(changing).trimmed());
    if (dialogs::askYesNo(this, question, false)) runChange(text.toStdString());
    return;
  }
  std::vector<std::string> lines;
  // For example "select 1\n" splits into "select 1" and "", and the empty last line is dropped; an
  // empty editor keeps its single empty line.
  for (const QString& line : text.split(QLatin1Char('\n'))) lines.push_back(line.toStdString());
  // A memo's last line break ends its last line; it adds no empty line.
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  runRead(lines);
}

// The result comes into a query of its own: the grid shows the last one
// until this one is complete.
void StaticsSqlPane::runRead(const std::vector<std::string>& lines) {
  nextResult_ = std::make_unique<core::SqlQuery>(dm_->conFD());
  nextResult_->setSql(lines);
  // The job uses the raw pointer, while nextResult_ keeps ownership until ended takes the query
  // over.
  start([query = nextResult_.get()] { query->open(); }, false);
}

void StaticsSqlPane::runChange(const std::string& sql) {
  // rowsChanged_ is reset for this run and written by the job on the runner, then read by ended
  // for the count message.
  rowsChanged_ = 0;
  start(
      [this, sql] {
        // Any rows a changing statement returns go to a sink that drops them; only the count of
        // changed rows is kept.
        struct Discard : core::RowSink {
          void begin(const std::vector<std::string>&) override {}
          void row(const core::RowView&) override {}
        } discard;
        rowsChanged_ =
            core::runSql(dm_->conFD(), sql, core::SqlAccess::ReadWrite, discard).rowsChanged;
      },
      true);
}

void StaticsSqlPane::start(std::function<void()> job, bool changing) {
  // changing_ is stored before runStarted goes out because ended reads it again to tell the owner
  // and to choose the count message.
  changing_ = changing;
  setRunning(true);
  emit runStarted(changing);
  runner_->start(std::move(job));
}

void StaticsSqlPane::cancel() { runner_->cancel(); }

void StaticsSqlPane::ended(const QString& failure) {
  // The pending query is taken over at once; on a cancel or a failure it is destroyed when this
  // function returns.
  std::unique_ptr<core::SqlQuery> next = std::move(nextResult_);
  // A run that failed after a cancel was interrupted: nothing changed.
  const bool cancelled = !failure.isEmpty() && runner_->cancelRequested();
  setRunning(false);
  cancelled_ = cancelled;
  retranslateUi();
  if (cancelled) {
    emit runEnded(changing_, true);
    return;
  }
  if (!failure.isEmpty()) {
    dialogs::showError(this, failure);
    dm_->qryFDSQL().close();
  } else if (next) {
    // Whatever shows the result moves to the new one before the old goes.
    const std::unique_ptr<core::SqlQuery> old = dm_->replaceQryFDSQL(std::move(next));
    emit resultReplaced();
  } else {
    // A change leaves no result to show.
    dm_->qryFDSQL().close();
  }
  emit runEnded(changing_, false);
  // Only a change that succeeded reports its count, with the plural form picked by %n, for example
  // "3".
  if (changing_ && failure.isEmpty()) {
    dialogs::showInformation(
        this, tr("%n개 행이 바뀌었습니다.", nullptr, static_cast<int>(rowsChanged_)));
  }
}

void StaticsSqlPane::setRunning(bool running) {
  running_ = running;
  // Both starting and ending a run clear the cancel note; ended sets cancelled_ again right after
  // this call.
  cancelled_ = false;
  retranslateUi();
}

void StaticsSqlPane::retranslateUi() {
  Button1->setText(running_ ? tr("취소") : tr("SQL Ex"));
  setLeastSize(Button1, QSize(75, 28));
  if (running_) {
    lblSqlState->setText(tr("SQL 실행 중… (Esc: 취소)"));
  } else if (cancelled_) {
    lblSqlState->setText(tr("SQL 실행을 취소했습니다. 바뀐 것은 없습니다."));
  }
  // When neither running nor cancelled, the label is hidden and keeps its last text.
  lblSqlState->setVisible(running_ || cancelled_);
}

void StaticsSqlPane::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslateUi();
  QWidget::changeEvent(event);
}

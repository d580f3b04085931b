/*
 * Keeps the time each log line arrived as user data on its text block, and draws those times in a
 * narrow child widget to the left of the text. The margin widget paints nothing itself: its paint
 * events call back into the pane, which walks the visible blocks. The pane's updateRequest signal
 * keeps the margin scrolled and repainted with the text. placeMargin reserves the margin's width
 * as a viewport margin and re-places the widget, so it runs on construction, on every resize and
 * on font changes.
 */
#include "app/log_pane.h"

#include <QPainter>
#include <QTextBlock>

namespace {

const QString kShownTime = QStringLiteral("HH:mm:ss");
const QString kSavedTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The time a line came, kept with its block of the document.
class LineTime : public QTextBlockUserData {
 public:
  explicit LineTime(QDateTime time) : time(std::move(time)) {}
  QDateTime time;
};

const LineTime* timeOf(const QTextBlock& block) {
  // Null for a block that got no time through appendLine; the cast holds because appendLine is the
  // only place here that sets user data.
  return static_cast<const LineTime*>(block.userData());
}

}  // namespace

class LogTimeMargin : public QWidget {
 public:
  explicit LogTimeMargin(LogPane* pane) : QWidget(pane), pane_(pane) {}
  QSize sizeHint() const override { return {pane_->marginWidth(), 0}; }

 protected:
  void paintEvent(QPaintEvent* event) override { pane_->paintTimes(event); }

 private:
  LogPane* pane_;
};

LogPane::LogPane(QWidget* parent) : QPlainTextEdit(parent), margin_(new LogTimeMargin(this)) {
  // A nonzero dy means the text scrolled, so the margin shifts by the same amount; otherwise only
  // the repainted strip of the margin is redrawn.
  connect(this, &QPlainTextEdit::updateRequest, margin_, [this](const QRect& rect, int dy) {
    if (dy != 0) {
      margin_->scroll(0, dy);
    } else {
      margin_->update(0, rect.y(), margin_->width(), rect.height());
    }
  });
  placeMargin();
}

void LogPane::appendLine(const QString& text, const QDateTime& time) {
  const int before = blockCount();
  // An empty document holds one empty block, which the first line fills.
  const bool empty = document()->isEmpty();
  appendPlainText(text);
  // The new lines start at the old block count, except in an empty document: there, appending
  // "a\nb" fills block 0 and adds block 1, so stamping starts at the first block.
  QTextBlock block = empty ? document()->firstBlock() : document()->findBlockByNumber(before);
  // The document owns and deletes each LineTime set here.
  for (; block.isValid(); block = block.next()) block.setUserData(new LineTime(time));
}

QString LogPane::timedText() const {
  // Nineteen blanks, the width of a formatted saved time, so untimed lines stay aligned.
  const QString blank(kSavedTime.size(), QLatin1Char(' '));
  QStringList lines;
  if (document()->isEmpty()) return {};
  for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
    const LineTime* time = timeOf(block);
    lines << (time != nullptr ? time->time.toString(kSavedTime) : blank) + QStringLiteral("  ") +
                 block.text();
  }
  return lines.join(QLatin1Char('\n'));
}

QWidget* LogPane::timeMargin() const { return margin_; }

int LogPane::marginWidth() const {
  // Room for a shown time, eight characters wide, plus 12 pixels; the drawn text keeps 6 of them
  // free on the right.
  return fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 12;
}

void LogPane::paintTimes(QPaintEvent* event) {
  QPainter painter(margin_);
  painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
  painter.setPen(palette().color(QPalette::PlaceholderText));
  painter.setFont(font());
  QTextBlock block = firstVisibleBlock();
  // Blocks are walked from the first visible one in viewport coordinates, and the walk stops once
  // a block starts below the area to repaint.
  qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
  const int lineHeight = fontMetrics().height();
  while (block.isValid() && top <= event->rect().bottom()) {
    const qreal bottom = top + blockBoundingRect(block).height();
    const LineTime* time = timeOf(block);
    if (block.isVisible() && bottom >= event->rect().top() && time != nullptr) {
      painter.drawText(QRect(0, qRound(top), margin_->width() - 6, lineHeight),
                       Qt::AlignRight | Qt::AlignVCenter, time->time.toString(kShownTime));
    }
    block = block.next();
    top = bottom;
  }
}

void LogPane::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  placeMargin();
}

void LogPane::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) placeMargin();
}

void LogPane::placeMargin() {
  setViewportMargins(marginWidth(), 0, 0, 0);
  // Beside the text only, not beside the horizontal scroll bar.
  const QRect text = viewport()->geometry();
  margin_->setGeometry(contentsRect().left(), text.top(), marginWidth(), text.height());
}

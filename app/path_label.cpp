/*
 * Shows a path in a QLabel that paints a shortened form through shownText when the whole path is
 * too wide, while text() keeps the whole path. minimumSizeHint asks a layout only for room for the
 * file name. Both split the path at nameStart, which treats '/' and '\\' alike.
 */
#include "app/path_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace {

const QString kEllipsis = QStringLiteral("…");

// Where the file name begins: after the last separator of either kind.
qsizetype nameStart(const QString& path) {
  return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
}

}  // namespace

void PathLabel::setPath(const QString& path) {
  setText(path);
  setToolTip(path);
}

QSize PathLabel::minimumSizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  const QString path = text();
  // The least width is "…" plus the separator and file name, capped at 30 average characters, so a
  // 50-character name asks for only about 30 characters' width.
  const int name = metrics.horizontalAdvance(kEllipsis + path.mid(nameStart(path) - 1));
  const int width = std::min(name, 30 * metrics.averageCharWidth());
  const QSize whole = QLabel::minimumSizeHint();
  // The result is never wider than QLabel's own hint for the whole text, plus the margins on both
  // sides and 2 pixels.
  return QSize(std::min(whole.width(), width + 2 * margin() + 2), whole.height());
}

QString PathLabel::shownText(const QString& path, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(path) <= width) return path;
  const qsizetype start = nameStart(path);
  // The start is clamped at 0 when there is no separator, so the name is then the whole path.
  const QString name = path.mid(std::max<qsizetype>(start - 1, 0));  // with its separator
  const int room = width - metrics.horizontalAdvance(name);
  // A folder part exists only when start > 0, and it is kept only if at least the ellipsis fits
  // beside the name. For example, a width of 200 and a name of 150 leave a room of 50 for the
  // folder.
  if (start > 0 && room >= metrics.horizontalAdvance(kEllipsis)) {
    QString folder = metrics.elidedText(path.left(start - 1), Qt::ElideMiddle, room);
    // An empty elision becomes the ellipsis alone, so the text still shows that something was cut.
    if (folder.isEmpty()) folder = kEllipsis;
    return folder + name;
  }
  // The folder and its separator are dropped here, and the name is cut in its middle to the full
  // width.
  return metrics.elidedText(path.mid(start), Qt::ElideMiddle, width);
}

void PathLabel::paintEvent(QPaintEvent* event) {
  const QRect area = contentsRect();
  // A path that fits takes QLabel's own painting.
  if (fontMetrics().horizontalAdvance(text()) <= area.width()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(),
                        shownText(text(), fontMetrics(), area.width()), foregroundRole());
}

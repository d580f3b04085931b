#ifndef VOLTARYN_APP_PATH_LABEL_H_
#define VOLTARYN_APP_PATH_LABEL_H_

#include <QLabel>

QT_BEGIN_NAMESPACE
class QFontMetrics;
QT_END_NAMESPACE

// A one-line label for a path: text() stays the whole path, while a path
// wider than the label shows shortened in its folder part, so that the
// file name stays in view. The tooltip is the whole path.
class PathLabel : public QLabel {
 public:
  using QLabel::QLabel;

  // Shows `path` (or a caption such as "List File"), with `path` as tooltip.
  void setPath(const QString& path);

  // The whole path is what the label would like; the file name (up to about
  // 30 characters) is the least it asks a layout for.
  QSize minimumSizeHint() const override;

  // What `path` shows as in `width` pixels: the whole path where it fits,
  // else its folder shortened in the middle ("…") before the whole file
  // name, else the file name shortened in its middle.
  static QString shownText(const QString& path, const QFontMetrics& metrics, int width);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

#endif  // VOLTARYN_APP_PATH_LABEL_H_

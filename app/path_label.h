#ifndef VOLTARYN_APP_PATH_LABEL_H_
#define VOLTARYN_APP_PATH_LABEL_H_

#include <QLabel>

// A one-line label for a path: text() stays the whole path, while a path
// wider than the label shows with "…" in its middle instead of being cut.
class PathLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

#endif  // VOLTARYN_APP_PATH_LABEL_H_

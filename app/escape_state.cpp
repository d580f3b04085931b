#include "app/escape_state.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

namespace escape_state {
namespace {

bool escapeDown = false;

class EscapeFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape) break;
        // A held key repeats as release/press pairs; only a real release
        // ends the hold.
        if (event->type() == QEvent::KeyRelease && key->isAutoRepeat()) break;
        escapeDown = event->type() == QEvent::KeyPress;
        break;
      }
      case QEvent::ApplicationDeactivate:
        // The release would go to another program and never reach us.
        escapeDown = false;
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }
};

EscapeFilter* filter = nullptr;

}  // namespace

void install() {
  QCoreApplication* app = QCoreApplication::instance();
  if (filter != nullptr || app == nullptr) return;
  filter = new EscapeFilter(app);
  app->installEventFilter(filter);
  QObject::connect(filter, &QObject::destroyed, [] { filter = nullptr; });
}

bool isEscapeDown() { return escapeDown; }

void setEscapeDown(bool down) { escapeDown = down; }

}  // namespace escape_state

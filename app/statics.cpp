#include "app/statics.h"

#include "app/big_data.h"
#include "core/store/filter_text.h"

TfrmStatics::TfrmStatics(TdmBigData* dm, const core::MapSettings& map, QWidget* owner)
    : QWidget(owner), dm_(dm), map_(map), clauses_(std::make_unique<core::FilterClauses>()) {
  setObjectName(QStringLiteral("frmStatics"));
}

TfrmStatics::~TfrmStatics() = default;

bool TfrmStatics::eventFilter(QObject* watched, QEvent* event) {
  return QWidget::eventFilter(watched, event);
}

#include "app/big_data.h"

#include <utility>

#include "core/store/big_data_store.h"
#include "core/store/day_query.h"
#include "core/text/paths.h"

TdmBigData::TdmBigData()
    : conFD_(std::make_unique<core::Connection>()),
      qryFD_(std::make_unique<core::DayQuery>(*conFD_)),
      qryFDSQL_(std::make_unique<core::SqlQuery>(*conFD_)) {}

// The queries refer to the connection, so they go first.
TdmBigData::~TdmBigData() {
  qryFDSQL_.reset();
  qryFD_.reset();
}

std::unique_ptr<core::SqlQuery> TdmBigData::replaceQryFDSQL(std::unique_ptr<core::SqlQuery> query) {
  std::swap(query, qryFDSQL_);
  return query;
}

void TdmBigData::DataModuleCreate() {
  conFD_->setDatabase(core::programFolder() + "BigData.db");
  // Browsing never makes a database: an empty file would only hide where
  // the real one is missing.
  conFD_->setCreateMissing(false);
  conFD_->connect();
  qryFD_->open(core::DayFilter{});
  // The clipped display of the long-text fields (width 10, GPS-File and
  // Usage 20) is the grid model's; nothing is left to set here.
}

#include "app/big_data.h"

#include "core/store/big_data_store.h"
#include "core/text/paths.h"

TdmBigData::TdmBigData()
    : conFD_(std::make_unique<core::Connection>()),
      qryFD_(std::make_unique<core::TableQuery>(*conFD_)),
      qryFDSQL_(std::make_unique<core::SqlQuery>(*conFD_)) {}

// The queries refer to the connection, so they go first.
TdmBigData::~TdmBigData() {
  qryFDSQL_.reset();
  qryFD_.reset();
}

void TdmBigData::DataModuleCreate() {
  conFD_->setDatabase(core::programFolder() + "BigData.db");
  conFD_->connect();
  qryFD_->open();
  // The clipped display of the long-text fields (width 10, GPS-File and
  // Usage 20) and the string size of both queries are fixed by the store's
  // field list, so nothing is left to set here.
}

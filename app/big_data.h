#ifndef VOLTARYN_APP_BIG_DATA_H_
#define VOLTARYN_APP_BIG_DATA_H_

#include <memory>

namespace core {
class Connection;
class DayQuery;
class SqlQuery;
}  // namespace core

// The data module dmBigData: the connection to "BigData.db" in the program
// folder and the two queries over it. One instance lives from start to the
// end of the program; the connection closes when it goes.
class TdmBigData {
 public:
  TdmBigData();
  ~TdmBigData();
  TdmBigData(const TdmBigData&) = delete;
  TdmBigData& operator=(const TdmBigData&) = delete;

  // The creation handler: sets the database path, connects conFD and opens
  // qryFD (unfiltered, first page). The connection never creates a missing
  // file: it fails with a message that names the path and says how to make
  // one. Throws core::Error at the step that fails; the later steps do not
  // run.
  void DataModuleCreate();

  // The three components; valid for the module's lifetime.
  core::Connection& conFD() { return *conFD_; }
  core::DayQuery& qryFD() { return *qryFD_; }
  core::SqlQuery& qryFDSQL() { return *qryFDSQL_; }
  // Makes `query` (a query over conFD) qryFDSQL; returns the one it replaces,
  // so that whatever shows that one can move over first.
  std::unique_ptr<core::SqlQuery> replaceQryFDSQL(std::unique_ptr<core::SqlQuery> query);

 private:
  std::unique_ptr<core::Connection> conFD_;
  std::unique_ptr<core::DayQuery> qryFD_;
  std::unique_ptr<core::SqlQuery> qryFDSQL_;
};

#endif  // VOLTARYN_APP_BIG_DATA_H_

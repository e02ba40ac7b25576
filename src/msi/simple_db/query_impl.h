#pragma once

#include <memory>

#include "msi/simple_db/simple_db.h"

namespace SimpleDB {

// A statement over a gate; shared by both back ends.
class QueryImpl : public Query {
 public:
  QueryImpl(std::shared_ptr<DatabaseGate> gate, Statement statement);

  void Execute() override;
  std::unique_ptr<Cursor> OpenCursor() override;

  const Statement& GetStatement() const { return statement_; }

 private:
  std::shared_ptr<DatabaseGate> gate_;
  const Statement statement_;
};

}  // namespace SimpleDB

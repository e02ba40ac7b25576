#pragma once

#include <memory>
#include <string>

#include "msi/simple_db/query_builders.h"
#include "msi/simple_db/simple_db.h"

namespace SimpleDB {

// Builders and queries over one gate, written in one dialect. The back ends'
// public factories are this class over their own gate.
class QueriesFactoryImpl : public QueriesFactory {
 public:
  QueriesFactoryImpl(std::shared_ptr<DatabaseGate> gate, std::shared_ptr<const Escape> escape,
                     const Dialect& dialect);

  std::unique_ptr<SelectQueryBuilder> CreateSelectQueryBuilder(const std::wstring& table) override;
  std::unique_ptr<InsertQueryBuilder> CreateInsertQueryBuilder(const std::wstring& table) override;
  std::unique_ptr<UpdateQueryBuilder> CreateUpdateQueryBuilder(const std::wstring& table) override;
  std::unique_ptr<DeleteQueryBuilder> CreateDeleteQueryBuilder(const std::wstring& table) override;
  std::unique_ptr<Query> CreateQuery(const std::string& sql) override;
  std::unique_ptr<Query> CreateQuery(const std::wstring& sql) override;
  std::unique_ptr<Query> CreateQuery(const Statement& statement) override;

 private:
  BuilderContext Context(const std::wstring& table) const;

  std::shared_ptr<DatabaseGate> gate_;
  std::shared_ptr<const Escape> escape_;
  Dialect dialect_;
};

}  // namespace SimpleDB

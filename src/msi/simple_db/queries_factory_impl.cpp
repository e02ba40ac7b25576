/*
 * Gives out builders and queries that all share one gate, so the database outlives the factory for
 * as long as one of them is held. Builders receive the gate, escape, dialect and table as one
 * context, while ready SQL goes straight into a query and skips the dialect.
 */
#include "msi/simple_db/queries_factory_impl.h"

#include <utility>

#include "core/strings/text_conversion.h"
#include "msi/simple_db/query_impl.h"

namespace SimpleDB {

QueriesFactoryImpl::QueriesFactoryImpl(std::shared_ptr<DatabaseGate> gate, std::shared_ptr<const Escape> escape,
                                       const Dialect& dialect)
    : gate_(std::move(gate)), escape_(std::move(escape)), dialect_(dialect) {}

// Each builder gets its own context, with copies of the shared pointers, so it does not depend on
// the factory staying alive.
BuilderContext QueriesFactoryImpl::Context(const std::wstring& table) const {
  return BuilderContext(gate_, escape_, dialect_, table);
}

std::unique_ptr<SelectQueryBuilder> QueriesFactoryImpl::CreateSelectQueryBuilder(const std::wstring& table) {
  return std::make_unique<SelectQueryBuilderImpl>(Context(table));
}

std::unique_ptr<InsertQueryBuilder> QueriesFactoryImpl::CreateInsertQueryBuilder(const std::wstring& table) {
  return std::make_unique<InsertQueryBuilderImpl>(Context(table));
}

std::unique_ptr<UpdateQueryBuilder> QueriesFactoryImpl::CreateUpdateQueryBuilder(const std::wstring& table) {
  return std::make_unique<UpdateQueryBuilderImpl>(Context(table));
}

std::unique_ptr<DeleteQueryBuilder> QueriesFactoryImpl::CreateDeleteQueryBuilder(const std::wstring& table) {
  return std::make_unique<DeleteQueryBuilderImpl>(Context(table));
}

// The text overloads funnel down: narrow to wide, wide to a statement with an empty parameter
// list.
std::unique_ptr<Query> QueriesFactoryImpl::CreateQuery(const std::string& sql) {
  return CreateQuery(Common::Utf8ToWString(sql));
}

std::unique_ptr<Query> QueriesFactoryImpl::CreateQuery(const std::wstring& sql) {
  return CreateQuery(Statement{sql, {}});
}

std::unique_ptr<Query> QueriesFactoryImpl::CreateQuery(const Statement& statement) {
  return std::make_unique<QueryImpl>(gate_, statement);
}

}  // namespace SimpleDB

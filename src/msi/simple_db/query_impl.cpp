/*
 * Pairs one fixed statement with a shared gate; each run or cursor passes that same statement to
 * the gate.
 */
#include "msi/simple_db/query_impl.h"

#include <utility>

namespace SimpleDB {

QueryImpl::QueryImpl(std::shared_ptr<DatabaseGate> gate, Statement statement)
    : gate_(std::move(gate)), statement_(std::move(statement)) {}

void QueryImpl::Execute() { gate_->Execute(statement_); }

std::unique_ptr<Cursor> QueryImpl::OpenCursor() { return gate_->OpenCursor(statement_); }

}  // namespace SimpleDB

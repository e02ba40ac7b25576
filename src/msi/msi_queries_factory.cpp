/*
 * Ties the shared query factory to a database gate on the given path and the MSI dialect.
 */
#include "msi/msi_queries_factory.h"

#include <memory>

#include "msi/msi_gate.h"

namespace SimpleDB::Msi {

QueriesFactory::QueriesFactory(const std::wstring& path, bool readOnly)
    : QueriesFactoryImpl(std::make_shared<DatabaseGate>(path, readOnly), nullptr, kMsiDialect) {}

}  // namespace SimpleDB::Msi

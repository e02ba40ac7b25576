/*
 * Hands the shared factory a newly opened installer gate, no escape object and the installer
 * dialect.
 */
#include "msi/simple_db/msi_queries_factory.h"

#include <memory>

#include "msi/simple_db/msi_gate.h"

namespace SimpleDB::Msi {

QueriesFactory::QueriesFactory(const std::wstring& path, bool readOnly)
    : QueriesFactoryImpl(std::make_shared<DatabaseGate>(path, readOnly), nullptr, kMsiDialect) {}

}  // namespace SimpleDB::Msi

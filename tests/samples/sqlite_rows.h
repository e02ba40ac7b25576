#pragma once

// Reading the SQLite copies of the packages' tables in the tests.

#include <string>
#include <vector>

namespace SamplesTest {

// The rows of a query on a database opened read-only, each cell as text
// (NULL as the empty text), with the parameters bound in order. Fails the
// test and returns no rows when the database or the query is bad.
std::vector<std::vector<std::string>> SqliteRows(const std::string& database, const std::string& query,
                                                 const std::vector<std::string>& parameters = {});

}  // namespace SamplesTest

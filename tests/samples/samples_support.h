#pragma once

// What the tests of the sample installation files share: where the build put
// the set and its CA, the units of a units XML file as the installer's XML
// reader sees them, and running the peer tools that check the files.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "support/peers.h"

namespace SamplesTest {

std::string FilesDir();  // build/samples/files
std::string CaDir();     // build/samples/ca
std::string File(const std::string& name);
std::string ReadBytes(const std::string& path);

// The first tool of the list that is not on PATH.
TestSupport::PeerProblem MissingTool(std::initializer_list<std::string> tools);

struct Output {
  int status = -1;  // the exit code, -1 when the tool did not run or end normally
  std::string text;  // standard output and standard error together
};
// Runs a tool (found on PATH) with the arguments in `folder` (the files folder
// when empty).
Output RunTool(const std::vector<std::string>& arguments, const std::string& folder = std::string());

// A unit: property name -> value (UTF-8), as the "field" elements of one
// record give them (a later field of the same name wins).
using Unit = std::map<std::string, std::string>;
// The units of a units XML file in document order; fails the test (and
// returns what was read) when the document cannot be read or lacks
// root/installer/db.
std::vector<Unit> ReadUnits(const std::string& path);
// The items of an escaped list property (Core::SplitEscapedList), as UTF-8.
std::vector<std::string> ListItems(const std::string& text);

// The rows of one table of a package as `msiinfo export` gives them (no
// header lines), each row its cells in column order; empty when the tool fails.
std::vector<std::vector<std::string>> ExportTable(const std::string& package, const std::string& table);

// The names of the installation files the set consists of (the packages,
// their databases, the cabinet, the prerequisite, the units and the
// web-setup document), without the ".md5" companions.
std::vector<std::string> ExpectedFiles();

}  // namespace SamplesTest

// A missing tool fails the test (skips it with ORVA_ALLOW_MISSING_PEERS=1);
// then the test fails when the build made no set.
#define SAMPLES_REQUIRE(...)                                                                        \
  do {                                                                                              \
    ORVA_REQUIRE_PEER(::SamplesTest::MissingTool({__VA_ARGS__}));                                   \
    ASSERT_FALSE(::SamplesTest::ReadBytes(::SamplesTest::File("resource.xml")).empty())             \
        << "the build made no sample installation files in " << ::SamplesTest::FilesDir();          \
  } while (0)

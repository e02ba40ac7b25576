/*
 * Runs VerifyCommandLine over a table of command lines and compares the issue texts it reports
 * with sentences written out by hand. For each row, a processor is built from the command line and
 * one shared specification, the check runs on both, and an IssueTexts consumer collects what it
 * reports. The comparison is of whole lists, so a missing, extra, repeated or reordered issue
 * fails the row. A row with an empty list states that the command line passes without issues.
 */
#include "app/option_checks/verify_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/option_checks/option_checks_schema.h"
#include "core/error/error.h"
#include "app/options_test_support.h"
#include "core/strings/text_conversion.h"
#include "files/zip/module_zip.h"

namespace OrvaInstaller {
namespace {

// The English texts, written out here so a changed catalog text fails.
std::wstring Excludes(const std::wstring& a, const std::wstring& b) {
  // The order of the arguments is part of the expectation, because the two names are not
  // interchangeable in the sentence. Giving reg-script, reg-login and reg-token together yields
  // three texts, one per pair: login with token, script with login, script with token. The same
  // login and token pair yields nothing under --registration=skip.
  return L"Parameter '" + a + L"' cannot be specified along with parameter '" + b + L"'.";
}
// The value v belongs to b, the option that forbids, and not to a. Each forbidden option gets its
// own text: "built-in" with both an instance and an auth gives two, with auth alone just one. Not
// every unused option is forbidden: --http-proxy=none accepts a password without an issue.
std::wstring ForbiddenBy(const std::wstring& a, const std::wstring& b, const std::wstring& v) {
  return L"Parameter '" + a + L"' cannot be specified if the value of parameter '" + b + L"' is '" + v + L"'.";
}
// The option comes first in the arguments but second in the text. Values are matched with their
// case, so "Custom" for agent-account is invalid. An invalid mode also silences the rules that
// depend on it: "Built-in" for the database with auth "sa" still reports the missing password, but
// no longer the missing instance.
std::wstring Invalid(const std::wstring& option, const std::wstring& value) {
  return L"'" + value + L"' is an invalid value for parameter '" + option + L"'.";
}
// Here a is the missing option and b the one whose value v calls for it. A mode given explicitly
// replaces the pairing rules seen without one: --registration=by-token --reg-login=u asks for
// reg-token only, although a lone --reg-login=u would ask for reg-password.
std::wstring RequiredByValue(const std::wstring& a, const std::wstring& b, const std::wstring& v) {
  return L"Parameter '" + a + L"' must be specified if the value of parameter '" + b + L"' is '" + v + L"'.";
}
// Here a is missing and b is present. When two given options need the same missing one, a single
// text names just one of them: --esxi-password=p --esxi-address=a reports esxi-login as required
// by esxi-address, and proxy login plus password report the address as required by the login.
std::wstring RequiredBy(const std::wstring& a, const std::wstring& b) {
  return L"Parameter '" + a + L"' must be specified if parameter '" + b + L"' is specified.";
}
// Only the user varies, since this rule concerns a single option. Both "sa" and "sa:" report user
// "sa", so an empty password after the colon counts as none. The value "service-account" is not
// treated as a user name, and ":p:q" gives no issue.
std::wstring NoPassword(const std::wstring& user) {
  return L"A password is not specified for user '" + user + L"' in parameter 'management-server-db-auth'.";
}
// Names are compared exactly, without trimming, so "trayMonitor " with its trailing space is
// unknown. An empty name shows as (''): "trayMonitor," splits into a good name and an empty one,
// whereas a wholly empty list is reported through Invalid instead. Repeats are kept, so "a,,a"
// gives three texts.
std::wstring Unknown(const std::wstring& option, const std::wstring& name) {
  return L"An unknown component or a group of components ('" + name + L"') is specified in parameter '" + option + L"'.";
}
// Takes the token as typed, with its dashes and value, unlike the other helpers, which take bare
// option names.
std::wstring Unrecognized(const std::wstring& token) { return L"Unrecognized command-line parameter '" + token + L"'."; }

struct Case {
  // Points to a string literal, which lives as long as the program, so the row needs no copy.
  const wchar_t* commandLine;
  // The expected texts in the order they must be reported.
  std::vector<std::wstring> issues;
};

// These strings are built at start-up in the order of their definitions, and kCases copies them
// while it is being built, so they must stay above the table.
const std::wstring kDb = L"management-server-db";
const std::wstring kInstance = L"management-server-db-instance";
const std::wstring kAuth = L"management-server-db-auth";

// Reported order is not typed order: with zmq-port typed first and agent-account last, the
// unrecognized token still leads, then agent-account, http-proxy and zmq-port. Port limits are
// tested on both sides, 65535 passing and 65536 failing. Leading zeros do not count against a
// port, so a long run of zeros ending in 443 passes, while a long run of nines must fail rather
// than wrap round to an acceptable number. With --strict, the same unrecognized token is expected
// twice.
const std::vector<Case> kCases = {
    // Which checks run, and in which order.
    {L"", {}},
    {L"--help --quiet", {}},
    {L"--reg-tokn=abc", {Unrecognized(L"--reg-tokn=abc")}},
    {L"--log=x", {Unrecognized(L"--log=x")}},  // no abbreviations
    {L"--mystery=1", {}},                       // a check name nobody knows
    {L"--strict --bogus", {Unrecognized(L"--bogus"), Unrecognized(L"--bogus")}},
    {L"--reg-login=u --reg-script=s",  // two options of one check: it runs once
     {Excludes(L"reg-script", L"reg-login"), RequiredBy(L"reg-password", L"reg-login")}},
    {L"--zmq-port=x --bogus --http-proxy=bad --agent-account=foo",
     {Unrecognized(L"--bogus"), Invalid(L"agent-account", L"foo"), Invalid(L"http-proxy", L"bad"),
      Invalid(L"zmq-port", L"x")}},

    // Service accounts.
    {L"--agent-account=system --agent-account-login=u", {ForbiddenBy(L"agent-account-login", L"agent-account", L"system")}},
    {L"--agent-account=new --agent-account-login=u --agent-account-password=p",
     {ForbiddenBy(L"agent-account-login", L"agent-account", L"new"),
      ForbiddenBy(L"agent-account-password", L"agent-account", L"new")}},
    {L"--agent-account=custom",
     {RequiredByValue(L"agent-account-login", L"agent-account", L"custom"),
      RequiredByValue(L"agent-account-password", L"agent-account", L"custom")}},
    {L"--agent-account=custom --agent-account-password=p",
     {RequiredByValue(L"agent-account-login", L"agent-account", L"custom")}},
    {L"--agent-account=Custom --agent-account-login=u --agent-account-password=p", {Invalid(L"agent-account", L"Custom")}},
    {L"--agent-account-login=u", {RequiredBy(L"agent-account-password", L"agent-account-login")}},
    {L"--agent-account-password=p", {RequiredBy(L"agent-account-login", L"agent-account-password")}},
    {L"--agent-account-login=u --agent-account-password=p", {}},
    {L"--agent-account=custom --agent-account-login=u --agent-account-password=p", {}},
    {L"--agent-account=system", {}},
    {L"--storage-node-account-login=u --management-server-account=custom",
     {RequiredByValue(L"management-server-account-login", L"management-server-account", L"custom"),
      RequiredByValue(L"management-server-account-password", L"management-server-account", L"custom"),
      RequiredBy(L"storage-node-account-password", L"storage-node-account-login")}},

    // The management server's database.
    {L"--management-server-db=mssql", {RequiredByValue(kInstance, kDb, L"mssql")}},
    {L"--management-server-db=mssql --management-server-db-instance=SQL1", {}},
    {L"--management-server-db=postgresql", {Invalid(kDb, L"postgresql")}},
    {L"--management-server-db=built-in --management-server-db-instance=a --management-server-db-auth=service-account",
     {ForbiddenBy(kInstance, kDb, L"built-in"), ForbiddenBy(kAuth, kDb, L"built-in")}},
    {L"--management-server-db=built-in --management-server-db-auth=service-account", {ForbiddenBy(kAuth, kDb, L"built-in")}},
    {L"--management-server-db-auth=service-account", {RequiredBy(kInstance, kAuth)}},
    {L"--management-server-db-auth=sa", {NoPassword(L"sa"), RequiredBy(kInstance, kAuth)}},
    {L"--management-server-db=mssql --management-server-db-instance=i --management-server-db-auth=sa:",
     {NoPassword(L"sa")}},
    {L"--management-server-db=mssql --management-server-db-instance=i --management-server-db-auth=:p:q", {}},
    {L"--management-server-db=Built-in --management-server-db-auth=sa",
     {Invalid(kDb, L"Built-in"), NoPassword(L"sa")}},

    // Components and groups.
    {L"--add-components=trayMonitor,all", {}},
    {L"--add-components=agentForSql,sql --remove-components=trayMonitor", {}},
    {L"--add-components \"\"", {Invalid(L"add-components", L"")}},
    {L"--add-components=trayMonitor,", {Unknown(L"add-components", L"")}},
    {L"--add-components=a,,a", {Unknown(L"add-components", L"a"), Unknown(L"add-components", L""),
                                Unknown(L"add-components", L"a")}},
    {L"--add-components=helper,oldAgent,settingsOnly,TrayMonitor,allGroup",
     {Unknown(L"add-components", L"helper"), Unknown(L"add-components", L"oldAgent"),
      Unknown(L"add-components", L"settingsOnly"), Unknown(L"add-components", L"TrayMonitor"),
      Unknown(L"add-components", L"allGroup")}},
    {L"\"--add-components=trayMonitor ,all\"", {Unknown(L"add-components", L"trayMonitor ")}},
    {L"--remove-components=y --add-components=x", {Unknown(L"add-components", L"x"), Unknown(L"remove-components", L"y")}},

    // Registration.
    {L"--registration=by-token --reg-login=u", {RequiredByValue(L"reg-token", L"registration", L"by-token")}},
    {L"--registration=by-credentials",
     {RequiredByValue(L"reg-login", L"registration", L"by-credentials"),
      RequiredByValue(L"reg-password", L"registration", L"by-credentials")}},
    {L"--registration=by-credentials --reg-login=u --reg-password=p", {}},
    {L"--registration=script --reg-script-params=x", {RequiredByValue(L"reg-script", L"registration", L"script")}},
    {L"--registration=skip --reg-login=u --reg-token=t", {}},
    {L"--registration=device-flow", {}},
    {L"--registration=By-token --reg-token=t", {Invalid(L"registration", L"By-token")}},
    {L"--reg-login=u --reg-token=t", {Excludes(L"reg-login", L"reg-token"), RequiredBy(L"reg-password", L"reg-login")}},
    {L"--reg-script=s --reg-login=u --reg-token=t --reg-password=p",
     {Excludes(L"reg-login", L"reg-token"), Excludes(L"reg-script", L"reg-login"), Excludes(L"reg-script", L"reg-token")}},
    {L"--reg-script-params=x", {RequiredBy(L"reg-script", L"reg-script-params")}},
    {L"--reg-script=s", {}},
    {L"--reg-password=p", {RequiredBy(L"reg-login", L"reg-password")}},
    {L"--reg-tenant=t --reg-transport=x --reg-transport-pinned-public-key=k", {}},

    // ESXi.
    {L"--esxi-password=p", {RequiredBy(L"esxi-address", L"esxi-password"), RequiredBy(L"esxi-login", L"esxi-password")}},
    {L"--esxi-login=l", {RequiredBy(L"esxi-address", L"esxi-login"), RequiredBy(L"esxi-password", L"esxi-login")}},
    {L"--esxi-address=a", {RequiredBy(L"esxi-login", L"esxi-address"), RequiredBy(L"esxi-password", L"esxi-address")}},
    {L"--esxi-password=p --esxi-address=a", {RequiredBy(L"esxi-login", L"esxi-address")}},
    {L"--esxi-address=a --esxi-login=l --esxi-password=p", {}},

    // HTTP proxy.
    {L"--http-proxy=custom --http-proxy-address=h:3128", {}},
    {L"--http-proxy=custom --http-proxy-address=h:3128 --http-proxy-login=l", {}},
    {L"--http-proxy=custom --http-proxy-login=l", {RequiredByValue(L"http-proxy-address", L"http-proxy", L"custom")}},
    {L"--http-proxy=none --http-proxy-password=p", {}},
    {L"--http-proxy=System", {Invalid(L"http-proxy", L"System")}},
    {L"--http-proxy-password=p",
     {RequiredBy(L"http-proxy-address", L"http-proxy-password"), RequiredBy(L"http-proxy-login", L"http-proxy-password")}},
    {L"--http-proxy-login=l --http-proxy-password=p", {RequiredBy(L"http-proxy-address", L"http-proxy-login")}},
    {L"--http-proxy-address=a --http-proxy-login=l", {RequiredBy(L"http-proxy-password", L"http-proxy-login")}},
    {L"--http-proxy-address=a", {}},

    // The port of the proxy's address: digits only, 1 to 65535, read where
    // the address is used (no mode, or "custom").
    {L"--http-proxy-address=h:1", {}},
    {L"--http-proxy-address=h:65535", {}},
    {L"--http-proxy-address=h:080", {}},
    {L"--http-proxy-address=[2001:db8::1]:3128", {}},
    {L"--http-proxy-address=fe80::1", {}},  // a bare IPv6 host gives no port
    {L"--http-proxy-address=h:", {Invalid(L"http-proxy-address", L"h:")}},
    {L"--http-proxy-address=h:0", {Invalid(L"http-proxy-address", L"h:0")}},
    {L"--http-proxy-address=h:65536", {Invalid(L"http-proxy-address", L"h:65536")}},
    {L"--http-proxy-address=proxy.example.test:99999", {Invalid(L"http-proxy-address", L"proxy.example.test:99999")}},
    {L"--http-proxy-address=h:8a0-", {Invalid(L"http-proxy-address", L"h:8a0-")}},
    {L"\"--http-proxy-address=h: 80\"", {Invalid(L"http-proxy-address", L"h: 80")}},
    {L"--http-proxy-address=h:-1", {Invalid(L"http-proxy-address", L"h:-1")}},
    {L"--http-proxy-address=h:+80", {Invalid(L"http-proxy-address", L"h:+80")}},
    {L"--http-proxy-address=[::1]:70000", {Invalid(L"http-proxy-address", L"[::1]:70000")}},
    {L"--http-proxy=custom --http-proxy-address=h:99999", {Invalid(L"http-proxy-address", L"h:99999")}},
    {L"--http-proxy-address=h:0 --http-proxy-login=l",
     {Invalid(L"http-proxy-address", L"h:0"), RequiredBy(L"http-proxy-password", L"http-proxy-login")}},
    {L"--http-proxy=none --http-proxy-address=h:99999", {}},
    {L"--http-proxy=system --http-proxy-address=h:99999", {}},

    // Ports: decimal digits, 1 to 65535.
    {L"--web-server-port=8080 --zmq-port=0080", {}},
    {L"--web-server-port=1 --zmq-port=65535", {}},
    {L"--web-server-port \"\"", {Invalid(L"web-server-port", L"")}},
    {L"\"--web-server-port=80 \"", {Invalid(L"web-server-port", L"80 ")}},
    {L"--web-server-port=+80", {Invalid(L"web-server-port", L"+80")}},
    {L"--web-server-port=0x50", {Invalid(L"web-server-port", L"0x50")}},
    {L"--web-server-port=0", {Invalid(L"web-server-port", L"0")}},
    {L"--web-server-port=65536", {Invalid(L"web-server-port", L"65536")}},
    {L"--web-server-port=00000000000000000000000000443", {}},
    {L"--zmq-port=99999999999999999999999", {Invalid(L"zmq-port", L"99999999999999999999999")}},

    // Language: one of the archive's "locales" ("en,ru" here).
    {L"--language=ru", {}},
    {L"--language=RU",
     {L"'RU' is an invalid value for parameter 'language'. The value can be one of the following: 'en', 'ru'."}},
};

class VerifyCommandLineTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, which is enough because the rows only read from
  // the archive.
  static void SetUpTestSuite() { Files::InstallModuleZip(); }
};

// A failing row does not end the test: the checks used here record a failure and go on, so one run
// shows all the rows that differ.
TEST_F(VerifyCommandLineTest, ReportsTheIssuesOfEveryRuleInOrder) {
  // Built once and shared by the rows, which keeps the expected texts tied to one schema.
  const auto specification = AppTest::SpecificationFromRecords(AppTest::CheckedSchemaRecords());
  for (const Case& c : kCases) {
    // Adds the command line to the failure messages of this row, which would otherwise all point
    // to the same source line.
    SCOPED_TRACE(Common::WideToUtf8String(c.commandLine));
    // A new consumer for each row, because texts are appended and would carry over into the next
    // comparison.
    AppTest::IssueTexts consumer;
    try {
      // The specification is used twice, first to declare the settings options to the processor
      // and then by the check itself. Both must be the same one, or the check would judge options
      // by a schema that did not declare them.
      VerifyCommandLine(AppTest::ProcessorWithOptions(c.commandLine, specification), specification, consumer);
    } catch (const Common::Error& error) {
      // An error is turned into a failure of this row, so the rows after it still run. Texts
      // collected before the error are still compared below.
      ADD_FAILURE() << Common::WideToUtf8String(error.GetText());
    }
    EXPECT_EQ(consumer.texts, c.issues);
  }
}

}  // namespace
}  // namespace OrvaInstaller

/*
 * Builds, as XML text, the records that the option check tests load as a specification. OptionUnit
 * writes one record naming a check, its group and its options; CheckedSchemaRecords puts fixed
 * component and group records in front of a row of such units. The result is a run of records
 * without an enclosing element, so the tests pass it through SpecificationFromRecords before using
 * it.
 */
#pragma once

// A settings schema that names every option check: the option units of the
// installation files, components (chooseable and not) and two groups.

#include <initializer_list>
#include <string>

namespace AppTest {

// One option unit: every option takes a value unless its name ends in "!".
inline std::string OptionUnit(const std::string& id, const std::string& group, const std::string& check,
                              std::initializer_list<std::string> options) {
  // The texts go into the attributes unescaped, so ids, groups, checks and option names must not
  // hold quotes, ampersands or angle brackets.
  std::string record = "<record><field name=\"id\" value=\"" + id + "\"/><field name=\"options.group\" value=\"" + group +
                       "\"/><field name=\"options.check\" value=\"" + check + "\"/>";
  // Taken as a copy, since the mark is cut off below.
  for (std::string option : options) {
    // back() needs a non-empty name. "strict!" becomes the option strict with the description
    // "strict help" and valueType none; "language" gets a description alone, which leaves it
    // taking a value.
    const bool isSwitch = option.back() == '!';
    if (isSwitch) option.pop_back();
    record += "<field name=\"" + option + ".description\" value=\"" + option + " help\"/>";
    if (isSwitch) record += "<field name=\"" + option + ".valueType\" value=\"none\"/>";
  }
  return record + "</record>";
}

// The units name each check that the factory test lists, spelled as the factory expects, plus
// NO_SUCH_CHECK, a name the factory test does not list. Two units share group 8, three share group
// 9, and the language unit has "#" in place of a number.
inline std::string CheckedSchemaRecords() {
  // The components differ in the fields about selection: helper is marked supportive, oldAgent
  // noLongerUsed, and settingsOnly has no selection.state field at all.
  return R"(<record><field name="id" value="agentForSql"/><field name="displayName" value="Agent for SQL Server"/>
              <field name="selection.state" value="0"/></record>
            <record><field name="id" value="trayMonitor"/><field name="displayName" value="Tray Monitor"/>
              <field name="selection.state" value="1"/></record>
            <record><field name="id" value="helper"/><field name="displayName" value="Helper"/>
              <field name="selection.state" value="0"/><field name="selection.supportive" value="1"/></record>
            <record><field name="id" value="oldAgent"/><field name="displayName" value="Old agent"/>
              <field name="selection.state" value="0"/><field name="selection.noLongerUsed" value="1"/></record>
            <record><field name="id" value="settingsOnly"/><field name="displayName" value="Settings"/></record>
            <record><field name="id" value="allGroup"/><field name="componentGroup.name" value="all"/>
              <field name="componentGroup.description" value="Everything"/></record>
            <record><field name="id" value="sqlGroup"/><field name="componentGroup.name" value="sql"/>
              <field name="componentGroup.description" value="SQL Server agents"/></record>)" +
         OptionUnit("componentsOptions", "1", "COMPONENTS", {"add-components", "remove-components"}) +
         OptionUnit("registrationOptions", "2", "REGISTRATION",
                    {"registration", "reg-login", "reg-password", "reg-token", "reg-tenant", "reg-script",
                     "reg-script-params", "reg-transport", "reg-transport-pinned-public-key"}) +
         OptionUnit("httpProxyOptions", "3", "HTTP_PROXY",
                    {"http-proxy", "http-proxy-address", "http-proxy-login", "http-proxy-password"}) +
         OptionUnit("agentAccountOptions", "4", "AGENT_ACCOUNT",
                    {"agent-account", "agent-account-login", "agent-account-password"}) +
         OptionUnit("qmsAccountOptions", "5", "QMS_ACCOUNT",
                    {"management-server-account", "management-server-account-login",
                     "management-server-account-password"}) +
         OptionUnit("qsnAccountOptions", "6", "QSN_ACCOUNT",
                    {"storage-node-account", "storage-node-account-login", "storage-node-account-password"}) +
         OptionUnit("esxiOptions", "7", "ESXI", {"esxi-address", "esxi-login", "esxi-password"}) +
         OptionUnit("webPortOptions", "8", "WEB_SERVER_PORT", {"web-server-port"}) +
         OptionUnit("zmqPortOptions", "8", "ZMQ_PORT", {"zmq-port"}) +
         OptionUnit("qmsDbOptions", "9", "QMS_DB",
                    {"management-server-db", "management-server-db-instance", "management-server-db-auth"}) +
         OptionUnit("languageOptions", "#", "LANGUAGE", {"language"}) +
         OptionUnit("mysteryOptions", "9", "NO_SUCH_CHECK", {"mystery"}) +
         OptionUnit("strictOptions", "9", "UNRECOGNIZED_OPTIONS", {"strict!"});
}

}  // namespace AppTest

/*
 * Runs an InspectionOperation over small inspectors with fixed behaviour and checks which messages
 * reach the consumer, in what order, and which inspectors ran. Inspectors are added first, then
 * RunInspectors passes one RecordingConsumer through them, and counters owned by the test show
 * what was skipped. The last test turns to the repository that looks inspectors up by ID. Failures
 * are expected as raised Common::Error values, not as messages.
 */
#include "installer/domain/inspection/inspection_operation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error/error.h"
#include "installer/domain/inspection/inspector_repository.h"
#include "installer/domain/inspection/recording_consumer.h"

namespace {

using namespace EnterpriseInstaller;

// Reports its scripted messages and records that it ran.
class ScriptedInspector : public Inspector {
 public:
  ScriptedInspector(std::vector<Message> messages, int& runs) : messages_(std::move(messages)), runs_(runs) {}
  void Examine(MessageConsumer& consumer) override {
    ++runs_;
    for (const auto& m : messages_) consumer.Consume(m);
  }

 private:
  std::vector<Message> messages_;
  // Refers to a counter in the test, so that counter must outlive the inspector. The tests declare
  // it before the operation or repository that holds the inspector.
  int& runs_;
};

// Fails before it delivers anything, so whatever the consumer holds afterwards came from earlier
// inspectors.
class RaisingInspector : public Inspector {
 public:
  void Examine(MessageConsumer&) override { throw Common::Error(COMMON_ERROR_LOCATION, 0x624E9A, L"broken"); }
};

// Code 1 is the one that stops a run made with true; codes 0 and 2 let it go on.
const Message kError{1, L"error"};
const Message kWarning{0, L"warning"};
const Message kOther{2, L"other"};

std::vector<std::wstring> Texts(const RecordingConsumer& c) {
  std::vector<std::wstring> t;
  for (const auto& m : c.messages) t.push_back(m.text);
  return t;
}

TEST(InspectionOperation, StopOnFirstErrorSkipsOnlyTheInspectorsAfterIt) {
  int runs[4] = {};
  InspectionOperation operation(true);
  operation.AddInspector(std::make_shared<ScriptedInspector>(std::vector<Message>{kWarning, kOther}, runs[0]));
  operation.AddInspector(std::make_shared<ScriptedInspector>(std::vector<Message>{kError, kWarning}, runs[1]));
  operation.AddInspector(std::make_shared<ScriptedInspector>(std::vector<Message>{kWarning}, runs[2]));
  operation.AddInspector(std::make_shared<ScriptedInspector>(std::vector<Message>{}, runs[3]));
  RecordingConsumer consumer;
  operation.RunInspectors(consumer);
  // The first inspector's codes 0 and 2 do not stop the run. The second reports an error and then
  // a warning, and that warning still arrives because the stop takes effect between inspectors,
  // not inside one.
  EXPECT_EQ((std::vector<std::wstring>{L"warning", L"other", L"error", L"warning"}), Texts(consumer));
  EXPECT_EQ(1, runs[1]);
  // Counters cannot go below zero, so a zero sum proves that neither later inspector ran.
  EXPECT_EQ(0, runs[2] + runs[3]);
}

TEST(InspectionOperation, WithoutStopEveryGuardedInspectorRunsInOrder) {
  int runs[3] = {};
  InspectionOperation operation(false);
  operation.AddInspector(std::make_shared<ScriptedInspector>(std::vector<Message>{kError}, runs[0]));
  // The false condition keeps this inspector from running, so its warning must be absent from the
  // texts and its counter stays 0.
  operation.Add(std::make_shared<StaticCondition>(false),
                std::make_shared<ScriptedInspector>(std::vector<Message>{kWarning}, runs[1]));
  operation.Add(std::make_shared<StaticCondition>(true),
                std::make_shared<ScriptedInspector>(std::vector<Message>{kOther, kError}, runs[2]));
  RecordingConsumer consumer;
  operation.RunInspectors(consumer);
  EXPECT_EQ((std::vector<std::wstring>{L"error", L"other", L"error"}), Texts(consumer));
  EXPECT_EQ(0, runs[1]);
}

TEST(InspectionOperation, ARaisedErrorEndsTheRunAndKeepsWhatWasDelivered) {
  int runs[2] = {};
  InspectionOperation operation(false);
  operation.AddInspector(std::make_shared<ScriptedInspector>(std::vector<Message>{kWarning}, runs[0]));
  operation.AddInspector(std::make_shared<RaisingInspector>());
  operation.AddInspector(std::make_shared<ScriptedInspector>(std::vector<Message>{kWarning}, runs[1]));
  RecordingConsumer consumer;
  try {
    operation.RunInspectors(consumer);
    FAIL() << "no error";
  } catch (const Common::Error& e) {
    // The code is the one RaisingInspector threw, so the operation must let the error through
    // without replacing its code.
    EXPECT_EQ(0x624E9Au, e.GetCode());
  }
  EXPECT_EQ(1u, consumer.messages.size());
  EXPECT_EQ(0, runs[1]);
}

TEST(InspectionOperation, EmptyPartsAreABrokenContract) {
  InspectionOperation operation(true);
  int runs = 0;
  EXPECT_THROW(operation.AddInspector(nullptr), Common::Error);
  EXPECT_THROW(operation.Add(nullptr, std::make_shared<ScriptedInspector>(std::vector<Message>{}, runs)),
               Common::Error);
  EXPECT_TRUE(StaticCondition::True()->Check());
  // Both calls must give the same object, so True() hands out one shared condition.
  EXPECT_EQ(StaticCondition::True().get(), StaticCondition::True().get());
}

TEST(MemoryInspectorRepository, FirstInspectorStaysAndUnknownIdsRaise) {
  MemoryInspectorRepository repository;
  int runs = 0;
  auto first = std::make_shared<ScriptedInspector>(std::vector<Message>{}, runs);
  repository.Add(L"SQL", first);
  // A duplicate ID raises nothing and replaces nothing: the lookup below still returns the first
  // pointer.
  repository.Add(L"SQL", std::make_shared<ScriptedInspector>(std::vector<Message>{}, runs));
  EXPECT_TRUE(repository.Contains(L"SQL"));
  EXPECT_FALSE(repository.Contains(L"sql"));
  EXPECT_EQ(first, repository.GetById(L"SQL"));
  try {
    repository.GetById(L"HYPERV");
    FAIL() << "no error";
  } catch (const Common::Error& e) {
    EXPECT_EQ(0x624E83u, e.GetCode());
    EXPECT_EQ(L"An inspector with ID 'HYPERV' is not found in the repository.", e.GetText());
  }
  try {
    repository.Add(L"EXCHANGE", nullptr);
    FAIL() << "no error";
  } catch (const Common::Error& e) {
    EXPECT_EQ(0x624E20u, e.GetCode());
  }
  // The refused null must leave no entry behind, or Contains would promise an inspector that does
  // not exist.
  EXPECT_FALSE(repository.Contains(L"EXCHANGE"));
}

}  // namespace

/*
 * Feeds messages straight into the issues consumer and checks what it stores, what it writes to
 * the log and when it says there are errors. Storage and log both keep the order of arrival, and
 * Clear empties the store and the error state together.
 */
#include "installer/framework/launch/inspection_issues_consumer.h"

#include <gtest/gtest.h>

#include "support/logging_test_support.h"

namespace {

using EnterpriseInstaller::Message;
using OrvaInstaller::InspectionIssuesConsumer;

class InspectionIssuesConsumerTest : public LoggingTest::ManagerTest {};

TEST_F(InspectionIssuesConsumerTest, KeepsAndLogsEachIssueInOrder) {
  LoggingTest::RecordingTracer tracer;
  LoggingTest::ChannelGuard channel("debugger");
  ASSERT_EQ(0, TuneCustom("debugger", tracer));
  InspectionIssuesConsumer consumer;

  consumer.Consume({0, L"Failed to check if another installation is in progress."});
  consumer.Consume({1, L"Only administrators can install the product."});

  const std::vector<Message> issues = consumer.GetIssues();
  ASSERT_EQ(issues.size(), 2u);
  EXPECT_EQ(issues[1].code, 1);
  EXPECT_EQ(issues[1].text, L"Only administrators can install the product.");
  // Each record shows the code in brackets before the text, whether the issue is a warning or an
  // error.
  EXPECT_EQ(tracer.Texts(), (std::vector<std::string>{
                                "The issue: (0) Failed to check if another installation is in progress.",
                                "The issue: (1) Only administrators can install the product."}));
  EXPECT_TRUE(consumer.HasErrors());
  consumer.Clear();
  EXPECT_TRUE(consumer.GetIssues().empty());
  EXPECT_FALSE(consumer.HasErrors());
}

TEST_F(InspectionIssuesConsumerTest, WarningsAreNotErrors) {
  InspectionIssuesConsumer consumer;
  consumer.Consume({0, L"warning"});
  // HasErrors does not treat a higher code as worse: 2 is no error here, while 1 is.
  consumer.Consume({2, L"disk space is low"});
  EXPECT_FALSE(consumer.HasErrors());
}

}  // namespace

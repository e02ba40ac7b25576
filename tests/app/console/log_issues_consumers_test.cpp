/*
 * Feeds issues straight to two consumers and reads back their counters: one counts errors and
 * leaves out the other kinds, while the other counts each issue it is given.
 */
#include "app/console/log_issues_consumers.h"

#include <gtest/gtest.h>

namespace {

TEST(LogIssuesConsumer, CountsOnlyErrors) {
  OrvaInstaller::LogIssuesConsumer consumer;
  consumer.Consume({EnterpriseInstaller::kMessageWarning, L"a warning"});
  consumer.Consume({EnterpriseInstaller::kMessageError, L"an error"});
  consumer.Consume({7, L"another kind"});
  EXPECT_EQ(consumer.GetErrorCount(), 1u);
}

TEST(LogOptionsIssuesConsumer, CountsEveryIssue) {
  OrvaInstaller::LogOptionsIssuesConsumer consumer;
  consumer.Consume({2, L"first", L""});
  consumer.Consume({2, L"second with secret", L"second with *****"});
  EXPECT_EQ(consumer.GetIssueCount(), 2u);
}

}  // namespace

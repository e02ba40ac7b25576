#pragma once
#include <vector>

#include "installer/domain/inspection/inspector.h"

// Keeps every message it is given, in order.
class RecordingConsumer : public EnterpriseInstaller::MessageConsumer {
 public:
  void Consume(const EnterpriseInstaller::Message& message) override { messages.push_back(message); }
  std::vector<EnterpriseInstaller::Message> messages;
};

// The messages one Examine of the inspector reports.
inline std::vector<EnterpriseInstaller::Message> Examined(EnterpriseInstaller::Inspector& inspector) {
  RecordingConsumer consumer;
  inspector.Examine(consumer);
  return consumer.messages;
}
inline std::vector<EnterpriseInstaller::Message> Examined(EnterpriseInstaller::Inspector&& inspector) {
  return Examined(inspector);
}

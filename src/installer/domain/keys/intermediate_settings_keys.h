#pragma once

// Properties of the unit "intermediateSettings", where earlier steps of a run
// leave what they found for the checks after them.
namespace EnterpriseInstaller::IntermediateSetting {

// "1" when the download server was reached.
inline constexpr char kInternetConnection[] = "internetConnection";
// Empty, or the failure of the WMI service check.
inline constexpr char kWmiServiceState[] = "wmiServiceState";

}  // namespace EnterpriseInstaller::IntermediateSetting

// A comment may say ns1__VirtualMachineConfigSpec and "VirtualMachine".
void SetName(const char* url = "https://host/sdk") {
  ns1__VirtualMachineConfigSpec spec;
}

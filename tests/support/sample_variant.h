#pragma once

// A copy of the generated sample set in a test's folder, altered the way a
// failure needs: units edited, bytes changed, a package changed and signed
// again, another program signed in as the prerequisite. The samples' own
// signer signs, so only the alteration under test makes a difference.

#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/build_paths.h"
#include "support/file_text.h"
#include "support/sample_set.h"
#include "support/spawn.h"

namespace TestSupport {

class SampleVariant {
 public:
  explicit SampleVariant(std::string folder) : folder_(std::move(folder)) {
    std::filesystem::copy(SamplesFile(""), folder_, std::filesystem::copy_options::recursive);
  }

  const std::string& Folder() const { return folder_; }
  std::string File(const std::string& name) const { return folder_ + "/" + name; }

  // Replaces every `from` by `to` in both copies of the units.
  void EditUnits(const std::string& from, const std::string& to) const {
    for (const char* units : {"resource.xml", "ru/resource.xml"}) {
      std::string text = ReadFile(File(units));
      std::size_t replaced = 0;
      for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        ++replaced;
      }
      if (replaced == 0) throw std::runtime_error("no '" + from + "' in " + units);
      WriteFile(File(units), text);
    }
  }

  void FlipByte(const std::string& name, std::size_t offset) const { TestSupport::FlipByte(File(name), offset); }

  // Runs an MSI query on the package, then signs it again.
  void ChangePackage(const std::string& name, const std::string& query) const {
    Run({"msibuild", File(name), "-q", query});
    const std::string ca = SamplesDir() + "/ca";
    Run({"osslsigncode", "sign", "-certs", ca + "/signer.pem", "-key", ca + "/signer.key", "-h", "sha256", "-in",
         File(name), "-out", File(name) + ".signed"});
    std::filesystem::rename(File(name) + ".signed", File(name));
  }

  // The prerequisite becomes a signed shell that writes "started" into the
  // FIFO `started` once it runs and then reads the FIFO `hold` until a
  // writer closes it: a step of the installation that stays running.
  void HoldPrerequisite(const std::string& started, const std::string& hold) const {
    SignProgramAs("/bin/sh", "OrvaRuntimeSetup.exe");
    EditUnits("OrvaRuntimeSetup.exe /quiet /norestart /log {LogFile}\"",
              "OrvaRuntimeSetup.exe -c &quot;echo started &gt;" + started + "; exec cat " + hold + "&quot;\"");
  }

  // Puts the program, signed by the samples' signer, in place of `name`.
  void SignProgramAs(const std::string& program, const std::string& name) const {
    const std::string ca = SamplesDir() + "/ca";
    std::filesystem::remove(File(name));
    Run({SignTool(), "--cert", ca + "/signer.pem", "--key", ca + "/signer.key", "--in", program, "--out",
         File(name)});
    std::filesystem::permissions(File(name), std::filesystem::perms::owner_all);
  }

 private:
  static void Run(const std::vector<std::string>& arguments) {
    const ProgramResult result = RunProgram(arguments);
    if (!result.Succeeded()) throw std::runtime_error(result.Describe(arguments) + result.output);
  }

  std::string folder_;
};

}  // namespace TestSupport

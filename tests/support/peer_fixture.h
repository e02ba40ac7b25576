#pragma once

// Real peers for the network tests, on 127.0.0.1 only, in a temporary
// prefix, on free ports (free_port.h): an HTTPS file server (nginx) and
// authenticating proxies (squid, tinyproxy). Start answers why a peer could
// not be had (see peers.h).

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/file_text.h"
#include "support/free_port.h"
#include "support/peers.h"
#include "support/temp_folder.h"

namespace NetTest {

using TestSupport::PeerProblem;
using TestSupport::ReadFile;
using TestSupport::TempFolder;
using TestSupport::WriteFile;

// The test CA (tools/testca/make_ca.sh), made once per build folder and
// shared by the test processes.
class TestCa {
 public:
  // The CA; its folder is empty when it could not be made (see Problem).
  static const TestCa& Get();
  static PeerProblem Problem();

  const std::string& Folder() const { return folder_; }
  std::string CaPem() const { return Folder() + "/ca.pem"; }
  std::string OtherPem() const { return Folder() + "/other.pem"; }
  std::vector<std::uint8_t> CaDer() const;
  std::vector<std::uint8_t> OtherDer() const;
  // DER of a certificate of the CA folder ("ca.pem", "server.pem", ...).
  std::vector<std::uint8_t> DerOf(const std::string& name) const;
  // "sha256//base64" of the server's and of an unrelated public key.
  std::string ServerPin() const;
  std::string OtherPin() const;

 private:
  std::string folder_;
  PeerProblem problem_;
};

class Peer {
 public:
  Peer();
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;
  virtual ~Peer();
  bool Running() const { return pid_ > 0; }
  // The peer's process; -1 when none runs. It ends with the test program
  // that started it, however that ends (spawn.h).
  pid_t Pid() const { return pid_; }
  const std::string& Prefix() const { return prefix_.Path(); }

 protected:
  // One start of a peer: its command line, and the ports it listens on: it
  // is up when every one of them accepts.
  struct Command {
    std::vector<std::string> arguments;
    std::vector<std::uint16_t> ports;
  };
  // Makes a start's command: picks the ports (FreePort) and writes the
  // configuration that names them.
  using CommandMaker = std::function<Command()>;

  // Starts the program (arguments[0] found with FindProgram) and waits up to
  // thirty seconds until it accepts on port; the problem names `peer` when it
  // ends or does not listen by then.
  PeerProblem Launch(const std::string& peer, std::vector<std::string> arguments, std::uint16_t port);
  // The same on fresh ports: when the program ends before it listens
  // (something took one of its ports after FreePort handed it out), starts
  // it again with a new command, up to kLaunchAttempts times in all.
  PeerProblem Launch(const std::string& peer, const CommandMaker& makeCommand);
  static constexpr int kLaunchAttempts = 3;
  void Stop();

 private:
  // One start; ended tells whether the program ended before it listened.
  PeerProblem StartAndWait(const std::string& peer, std::vector<std::string> arguments,
                           const std::vector<std::uint16_t>& ports, bool& ended);

  TempFolder prefix_;
  pid_t pid_ = -1;
};

class NginxPeer : public Peer {
 public:
  // Starts nginx over the www folder of its prefix.
  PeerProblem Start();
  std::uint16_t HttpsPort() const { return httpsPort_; }
  std::uint16_t HttpPort() const { return httpPort_; }
  std::string HttpsUrl() const { return "https://127.0.0.1:" + std::to_string(httpsPort_); }
  std::string HttpUrl() const { return "http://127.0.0.1:" + std::to_string(httpPort_); }
  std::string WwwFile(const std::string& name) const { return Prefix() + "/www/" + name; }

 private:
  std::uint16_t httpsPort_ = 0;
  std::uint16_t httpPort_ = 0;
};

class SquidPeer : public Peer {
 public:
  PeerProblem Start(const std::string& user, const std::string& password);
  std::uint16_t Port() const { return port_; }
  std::string AccessLog() const { return ReadFile(Prefix() + "/access.log"); }
  // Squid logs a tunnel when it closes: waits up to five seconds for the text.
  bool AccessLogHas(const std::string& text) const;

 private:
  std::uint16_t port_ = 0;
};

// tinyproxy with Basic authentication; wrong or missing credentials get
// 401, not 407. User and password hold no blanks or colons.
class TinyproxyPeer : public Peer {
 public:
  PeerProblem Start(const std::string& user, const std::string& password);
  std::uint16_t Port() const { return port_; }

 private:
  std::uint16_t port_ = 0;
};

}  // namespace NetTest

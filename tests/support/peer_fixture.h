#pragma once

// Real peers for the network tests, on 127.0.0.1 only, in a temporary
// prefix, on free ports: an HTTPS file server (nginx) and authenticating
// proxies (squid, tinyproxy). A peer whose program is missing is not started
// (Start answers false).

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace NetTest {

// A port no one listens on right now (bound once on 127.0.0.1 and released).
std::uint16_t FreePort();
bool ProgramExists(const std::string& path);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);
// Runs a command vector, waits, and answers whether it exited with 0.
bool Run(const std::vector<std::string>& arguments);

// A temporary folder removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The test CA (tools/testca/make_ca.sh), made once per build folder and
// shared by the test processes (a temporary one when there is no build folder).
class TestCa {
 public:
  static const TestCa* Get();  // null when it cannot be made
  const std::string& Folder() const { return folder_; }
  std::string CaPem() const { return Folder() + "/ca.pem"; }
  std::string OtherPem() const { return Folder() + "/other.pem"; }
  std::vector<std::uint8_t> CaDer() const;
  std::vector<std::uint8_t> OtherDer() const;
  // "sha256//base64" of the server's and of an unrelated public key.
  std::string ServerPin() const;
  std::string OtherPin() const;

 private:
  TempFolder scratch_;
  std::string folder_;
};

class Peer {
 public:
  Peer() = default;
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;
  virtual ~Peer();
  bool Running() const { return pid_ > 0; }
  const std::string& Prefix() const { return prefix_.Path(); }

 protected:
  bool Launch(const std::vector<std::string>& arguments, std::uint16_t port);
  void Stop();

 private:
  TempFolder prefix_;
  pid_t pid_ = -1;
};

class NginxPeer : public Peer {
 public:
  // Starts nginx with the files of www (name -> bytes); false when it cannot.
  bool Start();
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
  bool Start(const std::string& user, const std::string& password);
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
  bool Start(const std::string& user, const std::string& password);
  std::uint16_t Port() const { return port_; }

 private:
  std::uint16_t port_ = 0;
};

}  // namespace NetTest

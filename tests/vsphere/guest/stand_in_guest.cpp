/*
 * Plays the host's guest operations from maps and lists held in memory. The constructor registers
 * one handler per operation; each request first passes the credential check, then runs its
 * operation under the guest's lock, which reads its arguments out of the XML by element name and
 * answers with a reply or a fault. Processes are not simulated step by step: a start fixes their
 * end time, and later requests compare it with the guest clock, which the session's pauses move
 * on.
 */
#include "vsphere/guest/stand_in_guest.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <regex>

#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

// The ampersand entity comes last so that text is decoded once: "&amp;lt;" becomes "&lt;" and not
// "<". Each search resumes one past the replaced spot, so a character just produced cannot start
// another match.
std::string GuestXmlUnescape(std::string text) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : kEntities) {
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, std::strlen(entity), character);
    }
  }
  return text;
}

// Quotes stay as they are, which is enough for element text but not for attribute values.
std::string GuestXmlEscape(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '&': escaped += "&amp;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// A missing element and an empty one both give an empty string; callers that must tell them apart
// ask HasElement first.
std::string FirstElementText(const std::string& xml, const std::string& name) {
  const std::vector<std::string> texts = ElementTexts(xml, name);
  return texts.empty() ? std::string() : texts.front();
}

// The time is broken down as UTC, which the "Z" promises. Second 0 gives "1970-01-01T00:00:00Z",
// 20 characters that fit the buffer with their terminator.
std::string GuestIsoTime(std::int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  ::gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// The inner XML is inserted as it is, so callers escape the texts they put into it.
CannedReply GuestAnswer(const std::string& method, const std::string& inside = "") {
  return {200, "<" + method + "Response xmlns=\"urn:vim25\">" + inside + "</" + method + "Response>"};
}

// "/a/b" gives "/a", while "/a", "/" and a name without a slash all give "/". Climbing from parent
// to parent therefore stops at the root.
std::string GuestParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

CannedReply GuestFileFault(const std::string& type, const std::string& path) {
  return FaultReply(FaultDetail(type + "Fault", type, "<file>" + GuestXmlEscape(path) + "</file>"));
}

// A glob of the guest: "*" any run of characters, "?" one.
bool GuestGlobMatches(const std::string& pattern, const std::string& name) {
  // The pattern becomes a regular expression in which all but the two wildcards is taken
  // literally: "*.t?t" turns into ".*\.t.t". Without the escaping, the dot would match any
  // character.
  std::string expression;
  for (char c : pattern) {
    if (c == '*') expression += ".*";
    else if (c == '?') expression += '.';
    else expression += std::regex_replace(std::string(1, c), std::regex(R"([.^$|()\[\]{}+\\])"), R"(\$&)");
  }
  // The whole name has to match, so "a" does not find "data".
  return std::regex_match(name, std::regex(expression));
}

}  // namespace

// Returns at once and only adds the pause to the guest's time. After Cancel it returns false and
// neither records the pause nor moves the time.
bool GuestClock::Sleep(std::uint32_t milliseconds) {
  std::lock_guard<std::mutex> hold(lock_);
  if (canceled_) return false;
  sleeps_.push_back(milliseconds);
  now_ += milliseconds;
  return true;
}

// Nothing resets the flag, so every later pause on this clock is refused as well.
void GuestClock::Cancel() {
  std::lock_guard<std::mutex> hold(lock_);
  canceled_ = true;
}

std::uint64_t GuestClock::NowMs() {
  std::lock_guard<std::mutex> hold(lock_);
  return now_;
}

std::vector<std::uint32_t> GuestClock::Sleeps() {
  std::lock_guard<std::mutex> hold(lock_);
  return sleeps_;
}

// Finds elements by pattern, without parsing the XML. Only elements that hold plain text or
// nothing are found, since the text may not contain "<"; one with child elements is passed over.
// The name must be followed by a space, "/>" or ">", so "pid" does not match "pids". It goes into
// the pattern unescaped and must be a plain element name.
std::vector<std::string> ElementTexts(const std::string& xml, const std::string& name) {
  std::vector<std::string> texts;
  const std::regex element("<(?:[A-Za-z0-9_]+:)?" + name + "(?:\\s[^>]*)?(/>|>([^<]*)</(?:[A-Za-z0-9_]+:)?" + name +
                           ">)");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), element); it != std::sregex_iterator(); ++it) {
    // The first group is "/>" for a self-closed element, which has no second group to read and
    // counts as an empty text.
    texts.push_back((*it)[1] == "/>" ? std::string() : GuestXmlUnescape((*it)[2]));
  }
  return texts;
}

bool HasElement(const std::string& xml, const std::string& name) { return !ElementTexts(xml, name).empty(); }

StandInGuest::StandInGuest() {
  CannedReply content = ServiceContentReply();
  // The manager reference goes in before the first closing returnval tag, to become part of the
  // service content.
  content.body.insert(content.body.find("</returnval>"),
                      "<guestOperationsManager type=\"GuestOperationsManager\">guestOperationsManager"
                      "</guestOperationsManager>");
  server_ = std::make_unique<SoapStandIn>(SessionReplies({{"RetrieveServiceContent", content}}));
  // The managers are looked up by the property path asked for, and the path doubles as the
  // object's id. An unknown path gets an answer without any property.
  server_->Handle("RetrieveProperties", [](const std::string& request) {
    static const std::map<std::string, std::string> kManagers{{"authManager", "GuestAuthManager"},
                                                              {"fileManager", "GuestFileManager"},
                                                              {"processManager", "GuestProcessManager"}};
    const std::string path = FirstElementText(request, "pathSet");
    const auto found = kManagers.find(path);
    if (found == kManagers.end()) return PropertiesReply("GuestOperationsManager", "guestOperationsManager", "");
    return PropertiesReply("GuestOperationsManager", "guestOperationsManager",
                           "<propSet><name>" + path + "</name><val xsi:type=\"ManagedObjectReference\" type=\"" +
                               found->second + "\">" + path + "</val></propSet>");
  });
  const std::map<std::string, CannedReply (StandInGuest::*)(const std::string&)> operations{
      {"ValidateCredentialsInGuest", &StandInGuest::ValidateCredentials},
      {"ListFilesInGuest", &StandInGuest::ListFiles},
      {"CreateTemporaryFileInGuest", &StandInGuest::CreateTemporaryFile},
      {"DeleteFileInGuest", &StandInGuest::DeleteFile},
      {"MakeDirectoryInGuest", &StandInGuest::MakeDirectory},
      {"DeleteDirectoryInGuest", &StandInGuest::DeleteDirectory},
      {"MoveFileInGuest", &StandInGuest::MoveFile},
      {"InitiateFileTransferToGuest", &StandInGuest::TransferToGuest},
      {"InitiateFileTransferFromGuest", &StandInGuest::TransferFromGuest},
      {"StartProgramInGuest", &StandInGuest::StartProgram},
      {"ListProcessesInGuest", &StandInGuest::ListProcesses},
      {"TerminateProcessInGuest", &StandInGuest::TerminateProcess},
      {"ReadEnvironmentVariableInGuest", &StandInGuest::ReadEnvironment},
  };
  for (const auto& [method, answer] : operations) {
    // The member pointer is copied into the handler because the table it comes from ends with the
    // constructor.
    server_->Handle(method, [this, answer = answer](const std::string& request) {
      // Refusal takes the lock itself, and the mutex is not recursive, so it has to finish before
      // the lock is taken below. For the same reason the operations must not call methods that
      // lock, such as HasFile.
      if (std::optional<CannedReply> refused = Refusal(request)) return *refused;
      std::lock_guard<std::mutex> hold(lock_);
      return (this->*answer)(request);
    });
  }
}

// Both values change under one lock, so a request is not checked against a new user with an old
// password.
void StandInGuest::SetCredentials(const std::string& user, const std::string& password) {
  std::lock_guard<std::mutex> hold(lock_);
  user_ = user;
  password_ = password;
}

// Replaces an entry already at the path. Parents are neither checked nor created, so a test adds
// the folders it needs itself.
void StandInGuest::AddFile(const std::string& path, GuestFile file) {
  std::lock_guard<std::mutex> hold(lock_);
  files_[path] = std::move(file);
}

bool StandInGuest::HasFile(const std::string& path) {
  std::lock_guard<std::mutex> hold(lock_);
  return files_.count(path) != 0;
}

// Stopped tools are reported before the credentials are looked at, so they win over a wrong
// password.
std::optional<CannedReply> StandInGuest::Refusal(const std::string& request) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!toolsRunning_) return FaultReply(FaultDetail("GuestOperationsUnavailableFault", "GuestOperationsUnavailable"));
  if (FirstElementText(request, "username") != user_ || FirstElementText(request, "password") != password_) {
    return FaultReply(FaultDetail("InvalidGuestLoginFault", "InvalidGuestLogin"));
  }
  return std::nullopt;
}

// The handler has already compared the credentials through Refusal, so a request that gets here
// has passed.
CannedReply StandInGuest::ValidateCredentials(const std::string&) { return GuestAnswer("ValidateCredentialsInGuest"); }

// Lists direct children only, in the path order of the map, which keeps the pages of successive
// calls consistent as long as the files do not change.
CannedReply StandInGuest::ListFiles(const std::string& request) {
  const std::string directory = FirstElementText(request, "filePath");
  const std::string pattern = HasElement(request, "matchPattern") ? FirstElementText(request, "matchPattern") : "*";
  const std::size_t index = HasElement(request, "index") ? std::stoul(FirstElementText(request, "index")) : 0;
  const std::size_t page = HasElement(request, "maxResults") ? std::stoul(FirstElementText(request, "maxResults"))
                                                             : static_cast<std::size_t>(kDefaultPageSize);
  const auto found = files_.find(directory);
  if (found == files_.end() || found->second.type != "directory") return GuestFileFault("FileNotFound", directory);
  std::vector<std::pair<std::string, GuestFile>> children;
  for (const auto& [path, file] : files_) {
    // The root is its own parent, so without the first test it would be listed as its own child.
    if (path != directory && GuestParentOf(path) == directory && GuestGlobMatches(pattern, path.substr(path.rfind('/') + 1))) {
      children.emplace_back(path, file);
    }
  }
  std::string inside = "<returnval>";
  for (std::size_t i = index; i < children.size() && i < index + page; ++i) {
    const auto& [path, file] = children[i];
    inside += "<files><path>" + GuestXmlEscape(path) + "</path><type>" + GuestXmlEscape(file.type) + "</type><size>" +
              std::to_string(file.size) + "</size><attributes xsi:type=\"GuestPosixFileAttributes\">";
    if (file.modificationTime) inside += "<modificationTime>" + GuestIsoTime(*file.modificationTime) + "</modificationTime>";
    inside += "</attributes></files>";
  }
  // With 7 matches, index 3 and a page of 3, entries 3 to 5 are sent and 7 - 6 = 1 remains. The
  // comparison keeps the unsigned difference from wrapping when the page reaches past the end.
  const std::size_t shown = index + page;
  inside += "<remaining>" + std::to_string(children.size() > shown ? children.size() - shown : 0) +
            "</remaining></returnval>";
  return GuestAnswer("ListFilesInGuest", inside);
}

// The growing number keeps calls with the same prefix and suffix apart: prefix "a" and suffix
// ".tmp" give "/tmp/a1.tmp" first when no directory is sent.
CannedReply StandInGuest::CreateTemporaryFile(const std::string& request) {
  const std::string directory = HasElement(request, "directoryPath") ? FirstElementText(request, "directoryPath") : "/tmp";
  const std::string path =
      directory + "/" + FirstElementText(request, "prefix") + std::to_string(++temporaryCount_) + FirstElementText(request, "suffix");
  files_[path] = GuestFile{};
  return GuestAnswer("CreateTemporaryFileInGuest", "<returnval>" + GuestXmlEscape(path) + "</returnval>");
}

CannedReply StandInGuest::DeleteFile(const std::string& request) {
  const std::string path = FirstElementText(request, "filePath");
  const auto found = files_.find(path);
  if (found == files_.end()) return GuestFileFault("FileNotFound", path);
  // Only directories are turned away; a symlink or any other type is deleted like a file.
  if (found->second.type == "directory") return GuestFileFault("NotAFile", path);
  files_.erase(found);
  return GuestAnswer("DeleteFileInGuest");
}

CannedReply StandInGuest::MakeDirectory(const std::string& request) {
  const std::string path = FirstElementText(request, "directoryPath");
  if (files_.count(path) != 0) return GuestFileFault("FileAlreadyExists", path);
  if (files_.count(GuestParentOf(path)) == 0) {
    // Without leave to create parents, the fault names the missing parent and not the requested
    // path.
    if (FirstElementText(request, "createParentDirectories") != "true") return GuestFileFault("FileNotFound", GuestParentOf(path));
    // Climbs until it meets an entry that exists or the root. For "/a/b/c" with only "/a" present
    // it adds "/a/b" and stops.
    for (std::string parent = GuestParentOf(path); parent != "/" && files_.count(parent) == 0; parent = GuestParentOf(parent)) {
      files_[parent] = GuestFile{"directory"};
    }
  }
  files_[path] = GuestFile{"directory"};
  return GuestAnswer("MakeDirectoryInGuest");
}

CannedReply StandInGuest::DeleteDirectory(const std::string& request) {
  const std::string path = FirstElementText(request, "directoryPath");
  if (files_.count(path) == 0) return GuestFileFault("FileNotFound", path);
  // The slash keeps neighbours out: deleting "/a" must not touch "/ab".
  const std::string inside = path + "/";
  // The map is sorted, so the first key not below "/a/" is a child of "/a" if there is one at all.
  const bool hasChildren = files_.lower_bound(inside) != files_.end() && files_.lower_bound(inside)->first.starts_with(inside);
  if (hasChildren && FirstElementText(request, "recursive") != "true") return GuestFileFault("DirectoryNotEmpty", path);
  std::erase_if(files_, [&](const auto& entry) { return entry.first == path || entry.first.starts_with(inside); });
  return GuestAnswer("DeleteDirectoryInGuest");
}

CannedReply StandInGuest::MoveFile(const std::string& request) {
  const std::string source = FirstElementText(request, "srcFilePath");
  const std::string destination = FirstElementText(request, "dstFilePath");
  const auto found = files_.find(source);
  if (found == files_.end()) return GuestFileFault("FileNotFound", source);
  if (files_.count(destination) != 0 && FirstElementText(request, "overwrite") != "true") {
    return GuestFileFault("FileAlreadyExists", destination);
  }
  // The entry is copied first because erasing it invalidates the iterator. Storing it after the
  // erase also keeps a file that is moved onto its own path with overwrite set.
  GuestFile file = found->second;
  files_.erase(found);
  files_[destination] = file;
  return GuestAnswer("MoveFileInGuest");
}

// The file exists with its announced size as soon as the transfer is initiated, before any content
// is sent. The URL is the transfer base, "/in" and the guest path.
CannedReply StandInGuest::TransferToGuest(const std::string& request) {
  const std::string path = FirstElementText(request, "guestFilePath");
  if (files_.count(path) != 0 && FirstElementText(request, "overwrite") != "true") return GuestFileFault("FileAlreadyExists", path);
  files_[path] = GuestFile{"file", std::stoll(FirstElementText(request, "fileSize"))};
  return GuestAnswer("InitiateFileTransferToGuest",
                "<returnval>" + GuestXmlEscape(transferBase_ + "/in" + path) + "</returnval>");
}

CannedReply StandInGuest::TransferFromGuest(const std::string& request) {
  const std::string path = FirstElementText(request, "guestFilePath");
  const auto found = files_.find(path);
  if (found == files_.end()) return GuestFileFault("FileNotFound", path);
  return GuestAnswer("InitiateFileTransferFromGuest",
                "<returnval><attributes xsi:type=\"GuestPosixFileAttributes\"/><size>" +
                    std::to_string(found->second.size) + "</size><url>" + GuestXmlEscape(transferBase_ + "/out" + path) +
                    "</url></returnval>");
}

// The end is fixed here: a program started at 1000 ms that runs for 1500 ms ends at 2500 ms. Paths
// not set up as programs are answered as missing files.
CannedReply StandInGuest::StartProgram(const std::string& request) {
  const std::string path = FirstElementText(request, "programPath");
  const auto program = programs_.find(path);
  if (program == programs_.end()) return GuestFileFault("FileNotFound", path);
  Process process;
  process.pid = nextPid_++;
  // Without a separator the search gives npos, and npos + 1 wraps to 0, so the whole path becomes
  // the name.
  process.name = path.substr(path.find_last_of("/\\") + 1);
  process.startMs = clock_->NowMs();
  process.endMs = process.startMs + program->second.runsForMs;
  process.exitCode = program->second.exitCode;
  processes_.push_back(process);
  return GuestAnswer("StartProgramInGuest", "<returnval>" + std::to_string(process.pid) + "</returnval>");
}

// Without pids all remembered processes are listed. A pid that is unknown or forgotten is left out
// without a fault, so the answer may be empty.
CannedReply StandInGuest::ListProcesses(const std::string& request) {
  std::vector<std::string> pids = ElementTexts(request, "pids");
  const std::uint64_t now = clock_->NowMs();
  std::string inside;
  for (const Process& process : processes_) {
    if (!pids.empty() && std::find(pids.begin(), pids.end(), std::to_string(process.pid)) == pids.end()) continue;
    // Counted from the end of the process: with the default of 60000 ms, one that ended at 1500 ms
    // is last listed at 61499 ms.
    if (now >= process.endMs + forgetAfterMs_) continue;
    inside += "<returnval><name>" + GuestXmlEscape(process.name) + "</name><pid>" + std::to_string(process.pid) +
              "</pid><owner>" + GuestXmlEscape(user_) + "</owner><cmdLine>" + GuestXmlEscape(process.name) + "</cmdLine><startTime>" +
              GuestIsoTime(static_cast<std::int64_t>(process.startMs / 1000)) + "</startTime>";
    // The end time and exit code appear only from the end on. The moment of the end counts as
    // ended, so a run of 0 ms is over in its first listing.
    if (now >= process.endMs) {
      inside += "<endTime>" + GuestIsoTime(static_cast<std::int64_t>(process.endMs / 1000)) + "</endTime><exitCode>" +
                std::to_string(process.exitCode) + "</exitCode>";
    }
    inside += "</returnval>";
  }
  return GuestAnswer("ListProcessesInGuest", inside);
}

CannedReply StandInGuest::TerminateProcess(const std::string& request) {
  const std::string pid = FirstElementText(request, "pid");
  const std::uint64_t now = clock_->NowMs();
  for (Process& process : processes_) {
    if (std::to_string(process.pid) != pid) continue;
    // Only a running process is cut short and given exit code 1. One that has already ended keeps
    // its end and code, and the request still succeeds.
    if (process.endMs > now) {
      process.endMs = now;
      process.exitCode = 1;
    }
    return GuestAnswer("TerminateProcessInGuest");
  }
  return FaultReply(FaultDetail("GuestProcessNotFoundFault", "GuestProcessNotFound"));
}

CannedReply StandInGuest::ReadEnvironment(const std::string& request) {
  const std::vector<std::string> names = ElementTexts(request, "names");
  std::string inside;
  for (const std::string& entry : environment_) {
    // An entry without an equals sign is its own name, because the cut at npos keeps the whole
    // text.
    const std::string name = entry.substr(0, entry.find('='));
    if (!names.empty() && std::find(names.begin(), names.end(), name) == names.end()) continue;
    // Entries are sent whole, duplicates included, so splitting them and choosing among them is
    // left to the caller. Names that are not set are simply absent from the answer.
    inside += "<returnval>" + GuestXmlEscape(entry) + "</returnval>";
  }
  return GuestAnswer("ReadEnvironmentVariableInGuest", inside);
}

}  // namespace VsphereTest

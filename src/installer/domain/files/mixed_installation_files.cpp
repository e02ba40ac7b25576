/*
 * Presents several sources as one. For a name seen for the first time, the sources are tried in
 * the order they were added, and the first that succeeds is stored in routes_. Later calls for
 * that name go straight to it, so size, content and location come from the same source.
 */
#include "installer/domain/files/mixed_installation_files.h"

#include "installer/domain/files/installation_files_errors.h"

namespace EnterpriseInstaller {

// The order of the calls is the order of preference. A name already routed keeps its source when
// another is added.
void MixedInstallationFiles::Add(std::shared_ptr<InstallationFiles> source) { sources_.push_back(std::move(source)); }

template <class Call>
auto MixedInstallationFiles::Route(const std::wstring& name, Call call) {
  // A known route is final: if its source fails now, the error reaches the caller and no other
  // source is tried.
  if (auto route = routes_.find(name); route != routes_.end()) return call(*route->second);
  for (const std::shared_ptr<InstallationFiles>& source : sources_) {
    try {
      auto result = call(*source);
      // Stored only after the call succeeded. If the first source throws and the second answers,
      // the name belongs to the second from then on.
      routes_.emplace(name, source);
      return result;
    } catch (const Common::Error&) {
      // The next source may have it.
    }
  }
  throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesNotFound, name);
}

std::unique_ptr<si_file> MixedInstallationFiles::Open(const std::wstring& name) {
  if (auto route = routes_.find(name); route != routes_.end()) return route->second->Open(name);
  return Route(name, [&](InstallationFiles& source) {
    std::unique_ptr<si_file> file = source.Open(name);
    // Null is turned into an error so that Route moves on to the next source instead of storing
    // this one.
    if (file == nullptr) throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesNotFound, name);
    return file;
  });
}

std::uint64_t MixedInstallationFiles::Size(const std::wstring& name) {
  return Route(name, [&](InstallationFiles& source) { return source.Size(name); });
}

std::wstring MixedInstallationFiles::Extract(const std::wstring& name, rio_dir* target) {
  return Route(name, [&](InstallationFiles& source) { return source.Extract(name, target); });
}

void MixedInstallationFiles::CopyTo(ProgressCallback& progress, const std::wstring& name, rio_dir* target,
                                    std::int64_t total, std::int64_t& copied, Common::Event& cancel) {
  Route(name, [&](InstallationFiles& source) {
    source.CopyTo(progress, name, target, total, copied, cancel);
    // Route keeps the result in a variable, so the call has to return something; the value itself
    // is not used.
    return true;
  });
}

InstallationFiles& MixedInstallationFiles::Routed(const std::wstring& name) {
  // An empty name means the whole source, and the first one speaks for it. The list must not be
  // empty here; the callers see to that.
  if (name.empty()) return *sources_.front();
  // Opens the file just to settle its route and drops it again. Open either stores a route or
  // throws, so at() below finds one.
  if (routes_.find(name) == routes_.end()) Open(name);
  return *routes_.at(name);
}

bool MixedInstallationFiles::IsEmbedded(const std::wstring& name) {
  // With no sources, an empty name gets false, while a real name goes on and ends in
  // kFilesNotFound.
  if (name.empty() && sources_.empty()) return false;
  return Routed(name).IsEmbedded(name);
}

int MixedInstallationFiles::GetLocationType(const std::wstring& name) {
  // A location type has no neutral answer such as false, so an empty list is an error here.
  if (sources_.empty()) throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesInternalError);
  return Routed(name).GetLocationType(name);
}

std::wstring MixedInstallationFiles::GetLocation(const std::wstring& name) {
  if (sources_.empty()) throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesInternalError);
  return Routed(name).GetLocation(name);
}

}  // namespace EnterpriseInstaller

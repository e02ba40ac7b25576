/*
 * Builds libcurl transports that share one options object. Each factory call fills in the kind of
 * credentials the caller did not give with an empty object, and the transport later picks its
 * authentication by which one is empty. Unless a dispatcher is passed, the transport gets an empty
 * one and so runs its requests on the calling thread. The component owns a factory and forwards
 * both interface calls to it, so the two build transports in the same way.
 */
#include "net/http/transport_factory.h"

#include "net/http/http_errors.h"

namespace Http::Curl {

// Null options are kept as null; each transport then creates a fresh set of its own, so nothing is
// shared between them.
TransportFactory::TransportFactory(std::shared_ptr<GlobalOptions> options) : options_(std::move(options)) {}

std::unique_ptr<Transport> TransportFactory::CreateTransport(const Endpoint& endpoint,
                                                             const TokenCredentials& credentials) {
  return std::make_unique<TransportWithSharedCaches>(endpoint, BasicCredentials(), credentials, options_,
                                                     RequestDispatcher());
}

std::unique_ptr<Transport> TransportFactory::CreateTransport(const Endpoint& endpoint,
                                                             const BasicCredentials& credentials) {
  // With an empty user name the transport adds no credentials at all, because the token is empty
  // too.
  return std::make_unique<TransportWithSharedCaches>(endpoint, credentials, TokenCredentials(), options_,
                                                     RequestDispatcher());
}

std::unique_ptr<Transport> TransportFactory::CreateTransport(const Endpoint& endpoint,
                                                             const TokenCredentials& credentials,
                                                             RequestDispatcher dispatcher) {
  return std::make_unique<TransportWithSharedCaches>(endpoint, BasicCredentials(), credentials, options_,
                                                     std::move(dispatcher));
}

std::unique_ptr<Transport> CreateTransport(const Endpoint& endpoint, const TokenCredentials& credentials,
                                           std::shared_ptr<GlobalOptions> options, RequestDispatcher dispatcher) {
  // The factory is gone when this returns, but the transport holds its own reference to the
  // options.
  TransportFactory factory(std::move(options));
  return factory.CreateTransport(endpoint, credentials, std::move(dispatcher));
}

TransportComponent::TransportComponent(std::shared_ptr<GlobalOptions> options)
    : Core::SimpleComponentBase(static_cast<int>(kHttpModuleNumber), "Curl HTTP transport factory", 1),
      options_(options), factory_(std::make_unique<Curl::TransportFactory>(std::move(options))) {
  RegisterInterfaceOf<Http::TransportFactory>(this);
  RegisterInterfaceOf<ComponentManagement::Component>(this);
  RegisterInterfaceOf<TransportComponent>(this);
}

std::unique_ptr<Transport> TransportComponent::CreateTransport(const Endpoint& endpoint,
                                                               const TokenCredentials& credentials) {
  return factory_->CreateTransport(endpoint, credentials);
}

std::unique_ptr<Transport> TransportComponent::CreateTransport(const Endpoint& endpoint,
                                                               const BasicCredentials& credentials) {
  return factory_->CreateTransport(endpoint, credentials);
}

}  // namespace Http::Curl

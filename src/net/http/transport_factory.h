/*
 * Declares the factory interface and the ways to reach its libcurl implementation: a plain class,
 * a free function for a single transport, and a component that wraps the class. Callers that hold
 * only the interface choose between token and basic credentials by overload. Inside the Curl
 * namespace the bare name TransportFactory means the concrete class, so the interface has to be
 * written Http::TransportFactory there.
 */
#pragma once
#include <memory>

#include "core/system/component.h"
#include "net/http/curl/global_options.h"
#include "net/http/transport.h"
#include "net/http/transport_with_shared_caches.h"

namespace Http {

// Makes transports bound to one endpoint.
class TransportFactory {
 public:
  TransportFactory() = default;
  TransportFactory(const TransportFactory&) = delete;
  TransportFactory& operator=(const TransportFactory&) = delete;
  virtual ~TransportFactory() = default;

  virtual std::unique_ptr<Transport> CreateTransport(const Endpoint& endpoint,
                                                     const TokenCredentials& credentials) = 0;
  virtual std::unique_ptr<Transport> CreateTransport(const Endpoint& endpoint,
                                                     const BasicCredentials& credentials) = 0;
};

namespace Curl {

// Transports over one shared options object.
class TransportFactory : public Http::TransportFactory {
 public:
  explicit TransportFactory(std::shared_ptr<GlobalOptions> options);

  std::unique_ptr<Transport> CreateTransport(const Endpoint& endpoint,
                                             const TokenCredentials& credentials) override;
  std::unique_ptr<Transport> CreateTransport(const Endpoint& endpoint,
                                             const BasicCredentials& credentials) override;
  // Not part of the interface, so a dispatcher cannot be supplied through an
  // Http::TransportFactory pointer. Requests reach the dispatcher only when they carry a
  // completion callback; the rest run on the calling thread.
  std::unique_ptr<Transport> CreateTransport(const Endpoint& endpoint, const TokenCredentials& credentials,
                                             RequestDispatcher dispatcher);

 private:
  std::shared_ptr<GlobalOptions> options_;
};

std::unique_ptr<Transport> CreateTransport(const Endpoint& endpoint, const TokenCredentials& credentials,
                                           std::shared_ptr<GlobalOptions> options, RequestDispatcher dispatcher);

// The factory published as a component (id 583, "Curl HTTP transport factory").
class TransportComponent : public Core::SimpleComponentBase, public Http::TransportFactory {
 public:
  explicit TransportComponent(std::shared_ptr<GlobalOptions> options);

  std::unique_ptr<Transport> CreateTransport(const Endpoint& endpoint,
                                             const TokenCredentials& credentials) override;
  std::unique_ptr<Transport> CreateTransport(const Endpoint& endpoint,
                                             const BasicCredentials& credentials) override;

 private:
  // Must stay declared before factory_: members are initialised in this order, and the constructor
  // copies its argument here before moving it into the factory. With the two swapped this would
  // end up null.
  std::shared_ptr<GlobalOptions> options_;
  std::unique_ptr<Curl::TransportFactory> factory_;
};

}  // namespace Curl
}  // namespace Http

/*
 * Wraps a function so that its result is computed on the first request and copied out to each
 * caller. GetValue looks for a kept error, then for a kept value, and only then calls Generate,
 * which the derived class forwards to the stored function. No lock is taken, so threads that share
 * a generator must take turns.
 */
#pragma once
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "core/error/error.h"
#include "core/error/error_node.h"

// A value computed at most once, on first demand. A failure is kept and
// thrown again by every later request without computing anew.
namespace DedIzeriz {

template <class T>
class ValueGenerator {
 public:
  virtual ~ValueGenerator() = default;
  virtual T GetValue() = 0;
};

template <class T>
class LazyValueGeneratorBase : public ValueGenerator<T> {
 public:
  T GetValue() override {
    if (error_.IsSet()) throw error_;
    if (!value_) {
      try {
        value_.emplace(Generate());
      } catch (const Common::Error& error) {
        error_ = error;
        throw;
      } catch (const std::bad_alloc&) {
        // The first caller sees std::bad_alloc, later ones the kept Common::Error. Exceptions of
        // other types are not kept, so the next request runs Generate again.
        error_ = Common::detail::OutOfMemoryError();
        throw;
      }
    }
    return *value_;
  }

 protected:
  virtual T Generate() = 0;

 private:
  std::optional<T> value_;
  Common::Error error_;
};

template <class T>
class LazyValueGenerator : public LazyValueGeneratorBase<T> {
 public:
  explicit LazyValueGenerator(std::function<T()> function) : function_(std::move(function)) {}

 protected:
  T Generate() override { return function_(); }

 private:
  std::function<T()> function_;
};

template <class T>
std::shared_ptr<ValueGenerator<T>> MakeLazyValue(std::function<T()> function) {
  return std::make_shared<LazyValueGenerator<T>>(std::move(function));
}

}  // namespace DedIzeriz

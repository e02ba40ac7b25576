/*
 * Builds lazy sequences by wrapping one enumerator in another. The factories at the end create a
 * base over an iterator pair or put a transforming, limiting or filtering layer around a source,
 * held in a Detail::Source that hides who owns it. Calls travel from the outermost layer down to
 * the base, and values come back up. Callers test IsValid before GetValue or MoveNext. The layers
 * share the position of their source, so moving the source from elsewhere breaks what they have
 * cached.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "core/error/error.h"
#include "discovery/common/optional.h"

// A pull sequence: stands on its first element when made (or is invalid for
// an empty sequence), GetValue reads the current element, MoveNext steps on.
// Decorators (transforming, filtering, limited by a condition) read their
// source lazily, each element at most once per position.
namespace DedIzeriz {

inline constexpr std::uint32_t kInvalidEnumerator = 0x15D000A;
inline constexpr std::uint32_t kEmptyEnumeratorValue = 0x15D000C;
inline constexpr std::uint32_t kEmptyEnumeratorMove = 0x15D000D;

// IsValid is not const because a decorator may have to ask its source and remember the answer.
template <class T>
class DataEnumerator {
 public:
  virtual bool IsValid() = 0;
  virtual T GetValue() = 0;
  virtual void MoveNext() = 0;
  virtual ~DataEnumerator() = default;
};

namespace Detail {

[[noreturn]] inline void ThrowInvalidEnumerator(Common::ErrorLocation location) {
  throw Common::Error(location, kInvalidEnumerator, L"An attempt to use an invalid enumerator.");
}

template <class T>
class EmptyDataEnumerator : public DataEnumerator<T> {
 public:
  bool IsValid() override { return false; }
  T GetValue() override {
    throw Common::Error(COMMON_ERROR_LOCATION, kEmptyEnumeratorValue, L"An empty enumerator does not contain any value.");
  }
  void MoveNext() override {
    throw Common::Error(COMMON_ERROR_LOCATION, kEmptyEnumeratorMove, L"Empty enumerators cannot be moved.");
  }
  // One instance for each element type. It has no state, so any number of sources can share it.
  static EmptyDataEnumerator& Instance() {
    static EmptyDataEnumerator instance;
    return instance;
  }
};

// The source of a decorator: borrowed, owned or shared; none reads as the
// process-wide empty enumerator.
template <class T>
class Source {
 public:
  Source() = default;
  // Borrowed: the caller keeps it alive.
  explicit Source(DataEnumerator<T>* borrowed) : holder_(borrowed, [](DataEnumerator<T>*) {}) {}
  explicit Source(std::unique_ptr<DataEnumerator<T>> owned) : holder_(std::move(owned)) {}
  explicit Source(std::shared_ptr<DataEnumerator<T>> shared) : holder_(std::move(shared)) {}

  // The test looks at the stored pointer, so a null borrowed, owned or shared pointer reads as
  // empty just like a default-made Source.
  DataEnumerator<T>& operator*() const { return holder_ ? *holder_ : EmptyDataEnumerator<T>::Instance(); }
  DataEnumerator<T>* operator->() const { return &**this; }

 private:
  std::shared_ptr<DataEnumerator<T>> holder_;
};

// Iterates in place, so the container must outlive the enumerator and must not change in a way
// that invalidates the iterators. keeper_ is never read; it only extends the container's lifetime,
// not its stability.
template <class Iterator, class T>
class ShallowDataEnumerator : public DataEnumerator<T> {
 public:
  ShallowDataEnumerator(Iterator begin, Iterator end, std::shared_ptr<const void> keeper)
      : current_(begin), end_(end), keeper_(std::move(keeper)) {}
  bool IsValid() override { return current_ != end_; }
  T GetValue() override {
    if (!IsValid()) ThrowInvalidEnumerator(COMMON_ERROR_LOCATION);
    return *current_;
  }
  void MoveNext() override {
    if (!IsValid()) ThrowInvalidEnumerator(COMMON_ERROR_LOCATION);
    ++current_;
  }

 private:
  Iterator current_;
  Iterator end_;
  std::shared_ptr<const void> keeper_;
};

template <class Out, class In>
class UnaryTransformingDataEnumerator : public DataEnumerator<Out> {
 public:
  UnaryTransformingDataEnumerator(Source<In> source, Out (*function)(const In&))
      : source_(std::move(source)), function_(function) {}
  bool IsValid() override { return source_->IsValid(); }
  // Computed at every call: nothing is cached.
  Out GetValue() override { return function_(source_->GetValue()); }
  void MoveNext() override { source_->MoveNext(); }

 private:
  Source<In> source_;
  Out (*function_)(const In&);
};

// Ends at the first element that meets the condition. Over 1, 2, 5, 3 with "greater than 4" it
// yields 1, 2, or 1, 2, 5 when inclusive; the 3 is not reached even though it fails the condition.
template <class T>
class LimitedByConditionDataEnumerator : public DataEnumerator<T> {
 public:
  LimitedByConditionDataEnumerator(Source<T> source, bool (*condition)(const T&), bool inclusive = false)
      : source_(std::move(source)), condition_(condition), inclusive_(inclusive) {
    // Settles finished_ for the first position, so a valid source is already read here in the
    // exclusive mode.
    Test();
  }
  bool IsValid() override { return !finished_; }
  T GetValue() override {
    if (finished_) ThrowInvalidEnumerator(COMMON_ERROR_LOCATION);
    return Current();
  }
  void MoveNext() override {
    if (finished_) ThrowInvalidEnumerator(COMMON_ERROR_LOCATION);
    // The condition has to judge the current element before the source steps and the cache is
    // dropped. When this ends the sequence, Test below is skipped, because it would overwrite
    // finished_ with the state of the next element.
    finished_ = inclusive_ && condition_(Current());
    source_->MoveNext();
    cache_.reset();
    if (!finished_) Test();
  }

 private:
  // Reads the source once per position, which matters when it is a transforming enumerator that
  // runs its function at each GetValue.
  const T& Current() {
    if (!cache_) cache_.emplace(source_->GetValue());
    return *cache_;
  }
  // Validity is tested first, since reading an ended source would throw. In the inclusive mode no
  // value is read here; the condition waits until MoveNext.
  void Test() { finished_ = !source_->IsValid() || (!inclusive_ && condition_(Current())); }

  Source<T> source_;
  std::optional<T> cache_;
  bool (*condition_)(const T&);
  bool inclusive_;
  bool finished_ = false;
};

// After construction and after each MoveNext this stands on a matching element or at the end. Over
// 1, 2, 3, 4 with an "is even" predicate, the constructor skips 1 and stops on 2, and MoveNext
// steps to 3 and skips on to 4.
template <class T, class Predicate = std::function<bool(const T&)>>
class FilteringDataEnumerator : public DataEnumerator<T> {
 public:
  FilteringDataEnumerator(Source<T> source, Predicate predicate)
      : source_(std::move(source)), predicate_(std::move(predicate)) {
    Skip();
  }
  bool IsValid() override { return Valid(); }
  T GetValue() override {
    if (!Valid()) ThrowInvalidEnumerator(COMMON_ERROR_LOCATION);
    return Current();
  }
  void MoveNext() override {
    if (!Valid()) ThrowInvalidEnumerator(COMMON_ERROR_LOCATION);
    Step();
    Skip();
  }

 private:
  bool Valid() {
    if (!valid_) valid_ = source_->IsValid();
    return *valid_;
  }
  const T& Current() {
    if (!cache_) cache_.emplace(source_->GetValue());
    return *cache_;
  }
  // Both caches describe the old position, so they are emptied together once the source has moved.
  void Step() {
    source_->MoveNext();
    valid_.reset();
    cache_.reset();
  }
  // May run through the whole rest of the source when nothing matches. Valid() comes first so that
  // Current() is never read past the end.
  void Skip() {
    while (Valid() && !predicate_(Current())) Step();
  }

  Source<T> source_;
  // Empty means the source has not been asked at this position, which differs from a stored false.
  std::optional<bool> valid_;
  std::optional<T> cache_;
  Predicate predicate_;
};

}  // namespace Detail

// Over [begin, end) without copying; keeper, when given, keeps the container alive.
template <class Iterator, class T = typename std::iterator_traits<Iterator>::value_type>
std::unique_ptr<DataEnumerator<T>> MakeShallowEnumerator(Iterator begin, Iterator end,
                                                         std::shared_ptr<const void> keeper = nullptr) {
  return std::make_unique<Detail::ShallowDataEnumerator<Iterator, T>>(begin, end, std::move(keeper));
}

// In and Out are deduced from the pointer type, so a lambda without captures must first be turned
// into a function pointer, for example with a unary plus. MakeLimitedEnumerator needs the same.
template <class Out, class In>
std::unique_ptr<DataEnumerator<Out>> MakeTransformingEnumerator(std::unique_ptr<DataEnumerator<In>> source,
                                                                Out (*function)(const In&)) {
  return std::make_unique<Detail::UnaryTransformingDataEnumerator<Out, In>>(Detail::Source<In>(std::move(source)),
                                                                            function);
}

template <class T>
std::unique_ptr<DataEnumerator<T>> MakeLimitedEnumerator(std::unique_ptr<DataEnumerator<T>> source,
                                                         bool (*condition)(const T&)) {
  return std::make_unique<Detail::LimitedByConditionDataEnumerator<T>>(Detail::Source<T>(std::move(source)),
                                                                       condition);
}

// Keeps the predicate in its own type, so lambdas with captures work here without a std::function
// around them.
template <class T, class Predicate>
std::unique_ptr<DataEnumerator<T>> MakeFilteringEnumerator(std::unique_ptr<DataEnumerator<T>> source,
                                                           Predicate predicate) {
  return std::make_unique<Detail::FilteringDataEnumerator<T, Predicate>>(Detail::Source<T>(std::move(source)),
                                                                         std::move(predicate));
}

}  // namespace DedIzeriz

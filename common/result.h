#pragma once
#include <optional>
#include <string>
#include <utility>

namespace vantrel {

// A value or the reason it could not be made. Errors never cross a module
// boundary as exceptions; they travel as a Result with a reason a person can read.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  static Result failure(std::string reason) {
    Result r;
    r.error_ = std::move(reason);
    return r;
  }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  T& value() & { return *value_; }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  const std::string& error() const { return error_; }

 private:
  Result() = default;
  std::optional<T> value_;
  std::string error_;
};

}  // namespace vantrel

namespace vantrel {

// Success, or the reason something failed.
class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status failure(std::string reason) {
    Status s;
    s.error_ = reason.empty() ? std::string("未知错误") : std::move(reason);
    return s;
  }
  bool ok() const { return error_.empty(); }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_; }

 private:
  std::string error_;
};

}  // namespace vantrel

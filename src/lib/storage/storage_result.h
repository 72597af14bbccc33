#pragma once
// What a storage operation answers: its value, or the one message the writer
// sees. Commands stop at the first failure and pass the message on unchanged.
#include <optional>
#include <string>
#include <utility>

namespace tamsel::storage {

template <class T>
class Result {
 public:
  static Result ok(T value) { return Result(std::move(value), {}); }
  static Result fail(std::string message) { return Result(std::nullopt, std::move(message)); }

  bool has_value() const { return value_.has_value(); }
  explicit operator bool() const { return has_value(); }
  const T& value() const { return *value_; }
  T& value() { return *value_; }
  const std::string& error() const { return error_; }

 private:
  Result(std::optional<T> value, std::string error) : value_(std::move(value)), error_(std::move(error)) {}
  std::optional<T> value_;
  std::string error_;
};

// For operations that answer nothing on success: no value means it worked.
using Failure = std::optional<std::string>;

}  // namespace tamsel::storage

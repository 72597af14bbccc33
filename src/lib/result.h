#pragma once
// The host's one way of answering "a value, or why not": Result<T, Error>, a
// small stand-in for C++23's std::expected. Reading the wrong side (value() of
// a failure, error() of a success) is a programming error and throws
// std::logic_error, so that a missed check fails loudly instead of reading
// garbage; the command dispatcher turns it into an answer like any exception
// and tests can expect it. Result<void, Error> answers operations without a
// value.
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace tamsel {

// Why an operation failed. `message` is the text the writer sees, exactly as
// the operation wrote it; `code` is the machine-readable code where the answer
// carries one (the cloud's "CLOUD_…" codes, a file operation's step), empty
// otherwise; `os_error` is the errno of the failed system call, 0 when none.
struct Error {
  std::string code;
  std::string message;
  int os_error = 0;
};

// The failure side on its way into a Result (like std::unexpected).
template <class E>
struct Unexpected {
  E error;
};

// Any Result<T, Error> takes this: `return fail(error);`.
inline Unexpected<Error> fail(Error error) { return {std::move(error)}; }
// A failure that only has its message.
inline Unexpected<Error> fail(std::string message) { return {Error{{}, std::move(message), 0}}; }

namespace result_detail {
[[noreturn]] inline void wrong_read(const char* what) { throw std::logic_error(what); }
template <class U>
inline constexpr bool kIsUnexpected = false;
template <class E>
inline constexpr bool kIsUnexpected<Unexpected<E>> = true;
// What a Result<T> takes as its value: anything a T is made of, but not
// another Result nor a failure.
template <class U, class T, class Self>
concept ValueOf = std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, Self> &&
                  !kIsUnexpected<std::remove_cvref_t<U>>;
}  // namespace result_detail

template <class T, class E = Error>
class [[nodiscard]] Result {
 public:
  template <result_detail::ValueOf<T, Result> U = T>
  Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(Unexpected<E> failed) : state_(std::in_place_index<1>, std::move(failed.error)) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  const T& value() const& {
    check_value();
    return std::get<0>(state_);
  }
  T& value() & {
    check_value();
    return std::get<0>(state_);
  }
  T&& value() && {
    check_value();
    return std::get<0>(std::move(state_));
  }
  const E& error() const& {
    check_error();
    return std::get<1>(state_);
  }
  E&& error() && {
    check_error();
    return std::get<1>(std::move(state_));
  }

  const T& operator*() const& { return value(); }
  T& operator*() & { return value(); }
  const T* operator->() const { return &value(); }
  T* operator->() { return &value(); }

  template <class U>
  T value_or(U&& fallback) const& {
    return has_value() ? std::get<0>(state_) : static_cast<T>(std::forward<U>(fallback));
  }

 private:
  void check_value() const {
    if (!has_value()) result_detail::wrong_read("Result::value() read on a failure");
  }
  void check_error() const {
    if (has_value()) result_detail::wrong_read("Result::error() read on a success");
  }
  std::variant<T, E> state_;
};

// The answer of an operation that gives nothing on success: `return {};`.
template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(Unexpected<E> failed) : error_(std::move(failed.error)) {}

  bool has_value() const { return !error_.has_value(); }
  explicit operator bool() const { return has_value(); }

  // Checks that it worked (for symmetry with Result<T>::value()).
  void value() const {
    if (!has_value()) result_detail::wrong_read("Result::value() read on a failure");
  }
  const E& error() const& {
    if (has_value()) result_detail::wrong_read("Result::error() read on a success");
    return *error_;
  }
  E&& error() && {
    if (has_value()) result_detail::wrong_read("Result::error() read on a success");
    return std::move(*error_);
  }

 private:
  std::optional<E> error_;
};

}  // namespace tamsel

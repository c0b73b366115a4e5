#pragma once
#include <QString>
#include <optional>
#include <utility>
#include <variant>

// Errors as values: a step that can fail returns a Status, or a Result<T>
// when it also has a value to give; the caller must look at either. The
// message is the user's text (it may be empty for a refusal that has no
// words, which the editor answers with a beep).
struct Error {
  QString message;
};

class [[nodiscard]] Status {
 public:
  Status(Error error) : error_(std::move(error.message)) {}  // NOLINT: an Error is a failed Status
  static Status Ok() { return Status(); }

  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  const QString& message() const { return *error_; }

 private:
  Status() = default;
  std::optional<QString> error_;
};

inline Status Ok() { return Status::Ok(); }

// A value, or the Error that kept it from being made.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}      // NOLINT: a value is a good Result
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT: as for Status

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return std::get<0>(state_); }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const T& operator*() const& { return value(); }
  const T* operator->() const { return &value(); }
  const QString& message() const { return std::get<1>(state_).message; }
  // The failure alone, for a caller that passes it on.
  Status status() const { return ok() ? Ok() : Status(std::get<1>(state_)); }

 private:
  std::variant<T, Error> state_;
};

// Returns the failed Status of `expr` (a Status or a Result) from the calling function.
#define TRY(expr)                                                                            \
  do {                                                                                       \
    if (auto&& try_result_ = (expr); !try_result_.ok()) return Error{try_result_.message()}; \
  } while (0)

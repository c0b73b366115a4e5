#pragma once
#include <QString>
#include <optional>
#include <utility>

// Errors as values: a step that can fail returns a Status (or a Result with
// a value), which the caller must look at. The message is the user's text.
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

// Returns the failed Status of `expr` from the calling function.
#define TRY(expr)                                                           \
  do {                                                                      \
    if (Status try_status_ = (expr); !try_status_.ok()) return try_status_; \
  } while (0)

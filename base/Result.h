#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>

namespace zk {

// What went wrong and where: every failure the user may see names the file or note it concerns.
struct Error {
    QString message; // a complete sentence in English for logs and the command-line tool
    QString path;    // the file concerned, when there is one

    QString text() const { return path.isEmpty() ? message : path + QStringLiteral(": ") + message; }
};

// Success or an Error; used by every operation that touches a file. A caller that drops one has either lost
// a failure the user should hear of or must say why it may, so the compiler insists.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Error e) : error_(std::move(e)) {}
    static Status fail(QString message, QString path = {}) {
        return Status(Error{std::move(message), std::move(path)});
    }

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const {
        if (!error_) {
            qFatal("Status::error() was called on a success.");
        }
        return *error_;
    }

private:
    std::optional<Error> error_;
};

// A value or an Error. Reading the value of a failure (or the error of a success) is a bug in the caller; it
// stops the program with the error at hand instead of reading an empty value.
template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error e) : error_(std::move(e)) {}
    static Result fail(QString message, QString path = {}) {
        return Result(Error{std::move(message), std::move(path)});
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return checkedValue(); }
    T& value() & { return checkedValue(); }
    T&& value() && { return std::move(checkedValue()); }
    const T* operator->() const { return &checkedValue(); }
    T* operator->() { return &checkedValue(); }
    const Error& error() const {
        if (!error_) {
            qFatal("Result::error() was called on a success.");
        }
        return *error_;
    }
    Status status() const { return ok() ? Status() : Status(*error_); }

private:
    const T& checkedValue() const {
        if (!value_) {
            qFatal("Result::value() was called on a failure: %s", qUtf8Printable(error_->text()));
        }
        return *value_;
    }
    T& checkedValue() {
        if (!value_) {
            qFatal("Result::value() was called on a failure: %s", qUtf8Printable(error_->text()));
        }
        return *value_;
    }

    std::optional<T> value_;
    std::optional<Error> error_;
};

} // namespace zk

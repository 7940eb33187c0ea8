#pragma once

#include <QString>
#include <optional>
#include <utility>

namespace zk {

// What went wrong and where: every failure the user may see names the file or note it concerns.
struct Error {
    QString message; // a complete sentence in English for logs and the command-line tool
    QString path;    // the file concerned, when there is one

    QString text() const { return path.isEmpty() ? message : path + QStringLiteral(": ") + message; }
};

// Success or an Error; used by every operation that touches a file.
class Status {
public:
    Status() = default;
    Status(Error e) : error_(std::move(e)) {}
    static Status fail(QString message, QString path = {}) {
        return Status(Error{std::move(message), std::move(path)});
    }

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *error_; }

private:
    std::optional<Error> error_;
};

// A value or an Error.
template <class T> class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error e) : error_(std::move(e)) {}
    static Result fail(QString message, QString path = {}) {
        return Result(Error{std::move(message), std::move(path)});
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    const T* operator->() const { return &*value_; }
    T* operator->() { return &*value_; }
    const Error& error() const { return *error_; }
    Status status() const { return ok() ? Status() : Status(*error_); }

private:
    std::optional<T> value_;
    std::optional<Error> error_;
};

} // namespace zk

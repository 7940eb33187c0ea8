#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace zk::fuzz {

// The input without a copy; valid only during the call that received it.
inline QByteArray toBytes(const uint8_t* data, size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The input as text lines, the way a store hands its lines to a reader.
inline QStringList linesOf(const uint8_t* data, size_t size) {
    return QString::fromUtf8(toBytes(data, size)).split(QLatin1Char('\n'));
}

// A file in a private temporary folder that holds the input, for readers that only read files.
QString writeInputFile(const QByteArray& bytes);

// Stops the run with a message when a reader broke a promise it makes (a crash is not the only finding).
[[noreturn]] void Broken(const char* what);

} // namespace zk::fuzz

#pragma once

#include <QString>
#include <ostream>

// Lets GoogleTest show texts in failure messages instead of raw object bytes; GoogleTest finds it by this
// name.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

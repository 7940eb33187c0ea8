#pragma once

#include <QByteArray>
#include <optional>

namespace zk {

// Windows metafile pictures (WMF, EMF), which Qt does not read, as PNG: drawn by the office suite's Draw,
// when it is installed (package libreoffice-draw-nogui). `kind` is "wmf" or "emf". Nothing when no converter
// is installed, it fails or runs longer than a minute.
std::optional<QByteArray> metafileAsPng(const QByteArray& bytes, const QByteArray& kind);

} // namespace zk

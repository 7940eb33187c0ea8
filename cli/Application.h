#pragma once

#include <QCoreApplication>
#include <memory>

namespace zk::cli {

// Rich text (cat --format rtf) and imported documents lay out text, which needs a QGuiApplication; it runs on
// the offscreen platform unless another is chosen. Every other command starts faster without one.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv);

} // namespace zk::cli

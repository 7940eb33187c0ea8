#pragma once

#include <QString>
#include <optional>

class QMimeData;

namespace zk {

// The HTML a paste brings. Programs that put web content on the clipboard in the Windows HTML format (a
// "Version:0.9 StartHTML:… StartFragment:…" header before the page) offer it under that format's name, or as
// text/html with the header left in; the paste takes the fragment the header points at, so the header never
// shows as text. Plain text/html is taken as it is. Nothing when the clipboard holds no HTML.
std::optional<QString> pastedHtml(const QMimeData& source);

} // namespace zk

#pragma once

#include "editor/Body.h"
#include "editor/documents/TextEncoding.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

class QTextDocument;

namespace zk {

// The HTML inside the clipboard's HTML format, the form Windows programs put web content on the clipboard in
// and some save it as: a header of "Name:value" lines ("Version:0.9", "StartHTML:", "EndHTML:",
// "StartFragment:", "EndFragment:") whose byte offsets point into the UTF-8 HTML that follows. The result is
// the fragment between StartFragment and EndFragment, or, when those are missing or point outside the bytes,
// the HTML from StartHTML to EndHTML. Nothing when `bytes` do not begin with that header.
std::optional<QByteArray> clipboardHtmlFragment(const QByteArray& bytes);

// The character set a web page declares for itself in its first few kilobytes: <meta charset="...">, or
// <meta http-equiv="Content-Type" content="text/html; charset=...">. Lower case; empty when it declares none.
QByteArray declaredHtmlCharset(const QByteArray& bytes);

// The text of a web page: a byte order mark decides, then its declaration, then decodeUnknownText. The
// clipboard's HTML format is always UTF-8.
DecodedText decodeHtml(const QByteArray& bytes);

// Whether the document at `path` is a web page the program reads itself: by its extension, or by its bytes
// (the clipboard's HTML format, or "<!DOCTYPE html" / "<html" at the start).
bool isHtmlDocument(const QString& path, const QByteArray& head);

// Lays `html` out in `document`, replacing what it held. Pictures in data: addresses, and those in files
// beside the page (relative to `base`), become image resources; addresses on the network are not fetched.
void readHtml(const QString& html, const QUrl& base, QTextDocument& document);

// A web page of `document` in UTF-8, as readHtml reads it back: Qt's HTML with every picture inside as a
// data: address, its bytes from `pictures` when its resource names one of our picture keys.
QByteArray htmlFileOf(const QTextDocument& document, const PictureMap& pictures);

} // namespace zk

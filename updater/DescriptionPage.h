#pragma once

#include "base/Result.h"

#include <QString>
#include <QUrl>

namespace zk {

// The page the version file names to describe an update, fetched under the same rules as the version file
// and the package (HTTPS, or HTTP to a test server on 127.0.0.1) and decoded by the character set the page
// declares (UTF-8 when it declares none). Fails with a message naming the address.
Result<QString> fetchDescriptionPage(const QUrl& address);

} // namespace zk

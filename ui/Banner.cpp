/*
 * Reads a banner file. The entry names of section "LED" become the lines, and "SET"/"Click"
 * becomes the click target. An empty path or a failed load returns an empty Banner.
 */
#include "ui/Banner.h"

#include "common/IniDocument.h"

namespace zk {

Banner readBanner(const QString& bannerPath) {
    Banner banner;
    if (bannerPath.isEmpty()) {
        return banner;
    }
    const Result<IniDocument> doc = IniDocument::load(bannerPath);
    if (!doc) {
        return banner;
    }
    const QString led = QStringLiteral("LED");
    banner.lines = doc->keys(led);
    banner.clickTarget = doc->value(QStringLiteral("SET"), QStringLiteral("Click"));
    return banner;
}

} // namespace zk

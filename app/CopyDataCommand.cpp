#include "app/CopyDataCommand.h"

#include <QFileInfo>

namespace zk {

CopyDataKind classifyCopyData(const QString& text) {
    if (text.isEmpty())
        return CopyDataKind::Ignore;
    // A file wins over the word: a file named "close" in the working folder is taken in, as it always was.
    const QFileInfo info(text);
    if (info.isFile())
        return CopyDataKind::OpenFile;
    if (text.compare(QLatin1String("close"), Qt::CaseInsensitive) == 0)
        return CopyDataKind::Close;
    return CopyDataKind::Ignore;
}

} // namespace zk

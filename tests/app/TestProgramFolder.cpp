#include "TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zk::test {

bool copyFromDist(const QString& relative, const QString& programDir) {
    const QString target = programDir + relative;
    QDir().mkpath(QFileInfo(target).absolutePath());
    return QFile::copy(QStringLiteral(ZK_TEST_DIST_DIR "/") + relative, target);
}

bool prepareProgramFolder(const QString& programDir, const QString& runDir) {
    return QDir().mkpath(runDir) &&
           copyFromDist(QStringLiteral("Language/ZelkorSystem/WDList/WDls.sek"), programDir) &&
           copyFromDist(QStringLiteral("Language/ZelkorNoteBook_EN.SEK"), programDir) &&
           copyFromDist(QStringLiteral("Language/Background/bj.jpg"), programDir);
}

} // namespace zk::test

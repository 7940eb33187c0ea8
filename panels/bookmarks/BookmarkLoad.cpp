/*
 * Loads the bookmark store, and when its file cannot be read, renames that file to a free numbered
 * name beside it and loads the same path again, now empty, so a fresh store takes over. A
 * BookmarkLoadReport gathers what happened, and its message joins the failure, the kept name, the
 * outcome and the warnings into one English text.
 */
#include "panels/bookmarks/BookmarkLoad.h"

#include "store/BookmarkStore.h"

#include <QFile>
#include <QFileInfo>

namespace zk {

namespace {

// Tries ".damaged1", ".damaged2" and so on, and returns the first name with no file: for
// store.sek, with store.sek.damaged1 present, that is store.sek.damaged2.
QString freeDamagedName(const QString& path) {
    for (int n = 1;; ++n) {
        const QString candidate = path + QStringLiteral(".damaged%1").arg(n);
        if (!QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
}

} // namespace

QString BookmarkLoadReport::message(const QString& path) const {
    QStringList lines;
    if (!failure.isEmpty()) {
        lines.append(QStringLiteral("The bookmark store %1 could not be read: %2").arg(path, failure));
        if (!keptAs.isEmpty()) {
            lines.append(QStringLiteral("It was kept as %1.").arg(keptAs));
        }
        lines.append(startedAfresh
                         ? QStringLiteral("An empty bookmark store was started.")
                         : QStringLiteral("Bookmarks and the history of opened notes are not kept until "
                                          "the store can be read again."));
    }
    lines.append(warnings);
    return lines.join(QLatin1Char('\n'));
}

BookmarkLoadReport loadBookmarksOrStartAfresh(BookmarkStore& store, const QString& path) {
    BookmarkLoadReport report;
    Status loaded = store.load(path);
    if (!loaded) {
        report.failure = loaded.error().message;
        const QString kept = freeDamagedName(path);
        // When the rename fails, keptAs stays empty and startedAfresh stays false, so the message
        // says bookmarks are not kept.
        if (!QFile::rename(path, kept)) {
            return report;
        }
        report.keptAs = kept;
        // The damaged file is safe under its new name whatever happens now; a fresh store that cannot be
        // created either (a read-only folder) leaves the store empty and refusing to save.
        if (loaded = store.load(path); !loaded) {
            report.failure += QLatin1Char(' ') + loaded.error().text();
            return report;
        }
        report.startedAfresh = true;
    }
    // Warnings are also collected from a store that was started afresh.
    for (const Error& warning : store.warnings()) {
        report.warnings.append(warning.message);
    }
    return report;
}

} // namespace zk

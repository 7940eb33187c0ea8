/*
 * Exports selected notes or a whole notebook to a bundle file, and imports a bundle into the open
 * notebook. exportBundle asks through BundleExportDialog, confirms an empty password, collects
 * index lines and calls writeBundle. importBundle opens the bundle, unlocks it if needed, then
 * runs zk::importBundle with a progress callback. Both share busy_, which turns an export away
 * silently and an import with an error, and both run the file work under BusyCursor. Texts come
 * from the language file's Mess section, with designed fallbacks.
 */
#include "app/BundleSide.h"

#include "app/ActionNames.h"
#include "app/ActionSet.h"
#include "app/NewNotesShown.h"
#include "app/StatusArea.h"
#include "app/StatusNotices.h"
#include "common/AppPaths.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "common/MessageText.h"
#include "editor/window/BundleExportDialog.h"
#include "store/BundleImport.h"
#include "store/BundleReader.h"
#include "store/BundleWriter.h"
#include "store/KeyRing.h"
#include "store/LibraryArchive.h"
#include "store/LibraryPassword.h"
#include "store/LibraryWorkspace.h"
#include "store/Lifecycle.h"
#include "store/Notebook.h"
#include "ui/ApplyLanguage.h"
#include "ui/tree/NoteTreeCommands.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>

namespace zk {

namespace {

// Mnemonic ampersands are stripped for the dialog title, so "&Export" becomes "Export".
QString captionOf(const QAction& action) {
    return QString(action.text()).remove(QLatin1Char('&'));
}

// The hourglass for the length of one command, restored however it ends.
class BusyCursor {
public:
    // The override cursor is pushed here and popped in the destructor, so any return or exception
    // restores it. Copying is deleted so each push has exactly one pop.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

BundleSide::BundleSide(BundleSideSetup setup, QObject* parent) : QObject(parent), setup_(std::move(setup)) {
    Q_ASSERT(setup_.actions && setup_.dialogParent && setup_.trees && setup_.notesView && setup_.status &&
             setup_.library && setup_.paths && setup_.dialogs && setup_.language);
    // Both export items share one handler; the captured action supplies the dialog's caption.
    for (const ActionName name : {actions::DaoChuBJku1, actions::DaoCuBBK}) {
        QAction* action = (*setup_.actions)[name];
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, [this, action]() -> void { exportBundle(*action); });
    }
}

// A missing or empty language text falls back to the designed text.
QString BundleSide::message(const char* key, QStringView designed) const {
    const QString found = setup_.language->text(QStringLiteral("Mess"), QLatin1String(key));
    return found.isEmpty() ? designed.toString() : found;
}

Scrambler BundleSide::scrambler() const {
    return setup_.library->archive().scrambler();
}

KeyRing BundleSide::noteKeys() const {
    return setup_.library->archive().keyRing();
}

// The gauge is hidden when maximum is 0, and qMax keeps its maximum at 1 or more. A call with 0
// and 0 therefore hides the bar instead of leaving a busy indicator.
void BundleSide::showProgress(int value, int maximum, const QString& status) {
    const StatusArea& area = *setup_.status;
    area.gauge2->setVisible(maximum > 0);
    area.gauge2->setMaximum(qMax(1, maximum));
    area.gauge2->setValue(value);
    area.hints->setText(status);
    // Processing events repaints the bar and the hint during a long import, while user input
    // events are left unprocessed.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Returns true without asking only when the library is known to have no password; otherwise the
// user decides.
bool BundleSide::confirmUnguarded() const {
    const Result<bool> guarded =
        LibraryPassword(setup_.library->archive(), *setup_.language, *setup_.dialogs).isSet();
    // A library whose index cannot be read may well have a password: it is asked as if it had.
    if (guarded && !guarded.value()) {
        return true;
    }
    QString question = setup_.language->text(QStringLiteral("Mess"), QStringLiteral("ExportNoPassword"));
    if (question.isEmpty()) {
        question =
            QStringLiteral("备份文件没有密码。其中的笔记只用每份程序都有的密钥加密：有这个程序的人都能读。"
                           "仍然不设密码导出吗？");
    }
    return setup_.dialogs->askYesNo(question);
}

// A single export runs from the dialog to the notice, and it changes nothing on cancel or when no
// notes are found.
void BundleSide::exportBundle(const QAction& source) {
    NoteTreeView* view = setup_.trees->currentTree(false);
    // The request is ignored while a bundle is being written or read, or when the current tree is
    // not the notes view.
    if (busy_ || !view || view != setup_.notesView) {
        return;
    }
    const LanguageText& language = *setup_.language;
    BundleExportDialog dialog(
        captionOf(source), language.text(QStringLiteral("CAP"), QStringLiteral("DCFW1")),
        language.text(QStringLiteral("CAP"), QStringLiteral("DCFW2")), setup_.dialogParent);
    applyLanguage(&dialog, setup_.languagePath);
    if (const QModelIndex first = view->firstSelected(); first.isValid()) {
        dialog.setProposedName(setup_.library->notes().tree().record(first).caption);
    }
    // When answer_ is set, it replaces the modal exec and decides whether the dialog counts as
    // accepted.
    const bool accepted = answer_ ? answer_(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted || dialog.path().isEmpty()) {
        return;
    }
    // An export without a password goes ahead only after confirmUnguarded agrees.
    if (dialog.password().isEmpty() && !confirmUnguarded()) {
        return;
    }
    Notebook& notes = setup_.library->notes();
    const bool wholeNotebook = dialog.scope() == BundleExportDialog::Scope::Notebook;
    // The whole notebook takes all its index lines; otherwise the first list that collectSelection
    // builds from the selected nodes is used.
    const QStringList lines =
        wholeNotebook ? notes.indexLines() : collectSelection(2, notes.tree(), view->selectedNodes()).first;
    if (lines.isEmpty()) {
        // An export that writes no file must say why, or the user looks for a bundle that is not there.
        setup_.dialogs->showInfo(
            wholeNotebook ? message("ExportEmpty", u"这个笔记本中没有可以导出的笔记。")
                          : message("ExportNoSelection",
                                    u"没有选中笔记。请先选中要导出的笔记，或选择导出整个笔记本。"));
        return;
    }
    busy_ = true;
    // The lambda limits BusyCursor to the write, so the normal cursor is back before any dialog
    // below.
    Result<BundleWriteReport> written = [&]() {
        const BusyCursor hourglass;
        return writeBundle(dialog.path(), lines, dialog.password(), setup_.paths->dataDir(), noteKeys(),
                           scrambler());
    }();
    busy_ = false;
    if (!written) {
        setup_.dialogs->showInfo(
            failureText(setup_.language, "ExportErr", QStringLiteral("备份文件没有写成。"), written.error()));
        return;
    }
    // With 3 notes written, %1 becomes 3 and %2 the path chosen in the dialog.
    StatusNotices(setup_.status->hints, setup_.language)
        .announce(message("ExportDone", u"已导出 %1 篇笔记到 %2").arg(written->notes).arg(dialog.path()));
    // Warnings do not fail the export; they are joined one per line into a single info box after
    // the notice.
    if (!written->warnings.isEmpty()) {
        QStringList texts;
        for (const Error& warning : written->warnings) {
            texts.append(warning.text());
        }
        setup_.dialogs->showInfo(texts.join(QLatin1Char('\n')));
    }
}

// An empty list changes neither the tree nor the status line.
void BundleSide::showImported(const QStringList& noteIds) {
    if (noteIds.isEmpty()) {
        return;
    }
    showNewNotes(*setup_.notesView, noteIds);
    StatusNotices(setup_.status->hints, setup_.language)
        .announce(message("ImportDone", u"已导入 %1 篇笔记").arg(noteIds.size()));
}

Status BundleSide::importBundle(const QString& path) {
    // Unlike export, a busy import returns an error naming the path, so the caller can report it.
    if (busy_) {
        return Status::fail(message("BundleBusy", u"另一个备份文件正在写入或读取；请等它完成后再试。"), path);
    }
    Result<BundleReader> bundle = BundleReader::open(path, scrambler());
    if (!bundle) {
        return bundle.status();
    }
    if (bundle->needsPassword()) {
        const QString answer = setup_.dialogs->askText(
            'm', setup_.language->text(QStringLiteral("Mess"), QStringLiteral("psOP")), {});
        // Cancel or no password at all: the user chose not to take the bundle in, which needs no message.
        if (answer.isEmpty() || answer == QStringLiteral("[]")) {
            return {};
        }
        if (Status unlocked = bundle->unlock(answer); !unlocked) {
            return unlocked;
        }
    }
    // The selection and the current hint are taken before the import: the selection goes in as the
    // anchor, and the hint is restored after progress texts overwrite it.
    const QModelIndex anchor = setup_.notesView->firstSelected();
    const QString remembered = setup_.status->hints->text();
    busy_ = true;
    Result<BundleImportReport> report = [&]() {
        const BusyCursor hourglass;
        return zk::importBundle(bundle.value(), setup_.library->notes(), setup_.library->lifecycle(), anchor,
                                setup_.paths->dataDir(), noteKeys(),
                                [&](int done, int total, const QString& caption) -> void {
                                    // Each step shows the saved hint, "<< " and the note's
                                    // caption; step 2 of 5 sets the bar to 2 out of 5.
                                    showProgress(done, total, remembered + QStringLiteral("<< ") + caption);
                                });
    }();
    busy_ = false;
    // This runs whether or not the import succeeded, so the bar is hidden and the hint restored
    // before any return.
    showProgress(0, 0, remembered);
    if (!report) {
        return report.status();
    }
    // Notes without a body are still imported; the ones listed here are shown one per line below
    // the message.
    if (!report->withoutBody.isEmpty()) {
        setup_.dialogs->showInfo(
            message("ImportNoBody", u"这些笔记导入时没有正文：备份文件中没有它们的笔记文件。") +
            QLatin1Char('\n') + report->withoutBody.join(QLatin1Char('\n')));
    }
    showImported(report->newIds);
    // An empty Status means success, and the caller has nothing to report.
    return {};
}

} // namespace zk

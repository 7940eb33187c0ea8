#include "app/BundleSide.h"

#include "app/ActionNames.h"
#include "app/MainWindow.h"
#include "app/NotePages.h"
#include "app/StatusArea.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "editor/window/BundleExportDialog.h"
#include "store/BundleImport.h"
#include "store/BundleReader.h"
#include "store/BundleWriter.h"
#include "store/KeyRing.h"
#include "store/LibraryArchive.h"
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

QString captionOf(const QAction* action) {
    return action ? QString(action->text()).remove(QLatin1Char('&')) : QString();
}

// The hourglass for the length of one command, restored however it ends.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

BundleSide::BundleSide(MainWindow& window, const LanguageText& language)
    : QObject(&window), window_(window), language_(language) {
    for (const ActionName name : {actions::DaoChuBJku1, actions::DaoCuBBK}) {
        QAction* action = window.action(name);
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, &BundleSide::DaoChuBJku1Click);
    }
}

Scrambler BundleSide::scrambler() const {
    return window_.library().archive().scrambler();
}

KeyRing BundleSide::noteKeys() const {
    return window_.library().archive().keyRing();
}

void BundleSide::showProgress(int value, int maximum, const QString& status) {
    const StatusArea& area = window_.statusArea();
    area.gauge2->setVisible(maximum > 0);
    area.gauge2->setMaximum(qMax(1, maximum));
    area.gauge2->setValue(value);
    area.panels.back()->setText(status);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BundleSide::DaoChuBJku1Click() {
    NoteTreeView* view = window_.treeCommands().currentTree(false);
    if (busy_ || !view || view != window_.notePages().notesView) {
        return;
    }
    QAction* source = qobject_cast<QAction*>(sender());
    BundleExportDialog dialog(captionOf(source ? source : window_.action(actions::DaoChuBJku1)),
                              language_.text(QStringLiteral("CAP"), QStringLiteral("DCFW1")),
                              language_.text(QStringLiteral("CAP"), QStringLiteral("DCFW2")), &window_);
    applyLanguage(&dialog, window_.languagePath());
    const bool accepted = answer_ ? answer_(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted || dialog.path().isEmpty()) {
        return;
    }
    Notebook& notes = window_.library().notes();
    const QStringList lines = dialog.scope() == BundleExportDialog::Scope::Notebook
                                  ? notes.indexLines()
                                  : collectSelection(2, notes.tree(), view->selectedNodes()).first;
    if (lines.isEmpty()) {
        return;
    }
    busy_ = true;
    Result<BundleWriteReport> written = [&]() {
        const BusyCursor hourglass;
        return writeBundle(dialog.path(), lines, dialog.password(), window_.paths().dataDir(), noteKeys(),
                           scrambler());
    }();
    busy_ = false;
    if (!written) {
        window_.dialogs().showInfo(written.error().text());
        return;
    }
    if (!written->warnings.isEmpty()) {
        QStringList texts;
        for (const Error& warning : written->warnings) {
            texts.append(warning.text());
        }
        window_.dialogs().showInfo(texts.join(QLatin1Char('\n')));
    }
}

Status BundleSide::importBundle(const QString& path) {
    if (busy_) {
        return Status::fail(
            QStringLiteral("Another bundle is being written or read; try again when it is done."), path);
    }
    Result<BundleReader> bundle = BundleReader::open(path, scrambler());
    if (!bundle) {
        return bundle.status();
    }
    if (bundle->needsPassword()) {
        const QString answer = window_.dialogs().askText(
            'm', language_.text(QStringLiteral("Mess"), QStringLiteral("psOP")), {});
        if (Status unlocked = bundle->unlock(answer); !unlocked) {
            return unlocked;
        }
    }
    NoteTreeView* notesView = window_.notePages().notesView;
    const QModelIndex anchor = notesView ? notesView->firstSelected() : QModelIndex();
    const QString remembered = window_.statusArea().panels.back()->text();
    busy_ = true;
    Result<BundleImportReport> report = [&]() {
        const BusyCursor hourglass;
        return zk::importBundle(bundle.value(), window_.library().notes(), window_.library().lifecycle(),
                                anchor, window_.paths().dataDir(), noteKeys(),
                                [&](int done, int total, const QString& caption) -> void {
                                    showProgress(done, total, remembered + QStringLiteral("<< ") + caption);
                                });
    }();
    busy_ = false;
    showProgress(0, 0, remembered);
    if (!report) {
        return report.status();
    }
    if (!report->withoutBody.isEmpty()) {
        window_.dialogs().showInfo(
            QStringLiteral(
                "These notes were imported without a body: the bundle holds no note file for them.\n") +
            report->withoutBody.join(QLatin1Char('\n')));
    }
    return {};
}

} // namespace zk

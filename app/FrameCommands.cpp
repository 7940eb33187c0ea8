/*
 * Connects the frame's menu actions and the banner's click to handlers on construction. Each
 * toggle handler applies its change and writes one flag to the settings file, and report shows a
 * failed write in the hints label. The window commands act on the client area's MDI area, with
 * Shift choosing a stronger variant. The opening commands pass a file or address to the platform's
 * shell and tell the user in a dialog, and in the status notices when there are any, when nothing
 * opened.
 */
#include "app/FrameCommands.h"

#include "app/ActionNames.h"
#include "app/ActionSet.h"
#include "app/FadeBanner.h"
#include "app/SidePanel.h"
#include "app/StatusNotices.h"
#include "common/AppSettings.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "common/MessageText.h"
#include "common/ShellOpening.h"
#include "platform/Platform.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QUrl>

namespace zk {

FrameCommands::FrameCommands(FrameSetup setup, QObject* parent) : QObject(parent), setup_(std::move(setup)) {
    // Only notices may be null; every other pointer and the save callback are used without checks.
    Q_ASSERT(setup_.frame && setup_.actions && setup_.client && setup_.hints && setup_.banner &&
             setup_.settings && setup_.platform && setup_.dialogs && setup_.language &&
             setup_.saveAllEditors);
    connectToggle(actions::TOP, &FrameCommands::setStayOnTop);
    connectToggle(actions::ShowSave, &FrameCommands::storeAskBeforeSaving);
    connectToggle(actions::BJWindowsM, &FrameCommands::setMultipleWindows);
    connectToggle(actions::Windows1, &FrameCommands::setStartWithSystem);
    connectAction(actions::CWPLtit, &FrameCommands::cascadeEditors);
    connectAction(actions::CWPLWindow, &FrameCommands::tileEditors);
    connectAction(actions::RedMe, &FrameCommands::openReadme);
    connectAction(actions::AHelp, &FrameCommands::openHelp);
    connectAction(actions::AHpage, &FrameCommands::openHomePage);
    connect(setup_.banner, &FadeBanner::clicked, this, &FrameCommands::openBannerTarget);
}

void FrameCommands::connectAction(ActionName name, void (FrameCommands::*handler)()) {
    connect((*setup_.actions)[name], &QAction::triggered, this, handler);
}

// Only a user's click (triggered) writes a setting; checks set while applying the stored settings do not.
void FrameCommands::connectToggle(ActionName name, void (FrameCommands::*handler)(bool)) {
    connect((*setup_.actions)[name], &QAction::triggered, this, handler);
}

void FrameCommands::report(const Status& status) {
    if (!status.ok())
        setup_.hints->setText(
            failureText(setup_.language, "SetSaveErr", QStringLiteral("设置没有保存。"), status.error()));
}

void FrameCommands::openWithShell(const QString& file) {
    // The wait cursor covers only the shell call and is restored before any message box opens, so
    // the dialog does not show a busy cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = setup_.platform->openWithShell(file, QString());
    QApplication::restoreOverrideCursor();
    // A click that opens nothing must not look like a click that was not noticed.
    const QString failure = shellFailureMessage(result, file, *setup_.language);
    if (failure.isEmpty())
        return;
    if (setup_.notices)
        setup_.notices->show(failure);
    setup_.dialogs->showInfo(failure);
}

void FrameCommands::openWebPage(const QString& key) {
    const QString address = webAddress(*setup_.language, key);
    // When the language text has no address for the key, the user is told so instead of the shell
    // being asked to open an empty string.
    if (address.isEmpty()) {
        setup_.dialogs->showInfo(noAddressMessage(*setup_.language));
        return;
    }
    openWithShell(address);
}

void FrameCommands::setStayOnTop(bool checked) {
    QWidget* frame = setup_.frame;
    const bool wasVisible = frame->isVisible();
    frame->setWindowFlag(Qt::WindowStaysOnTopHint, checked);
    // Changing a window flag hides the window; show it again where it was.
    if (wasVisible)
        frame->show();
    // The window flag stays changed even when writing the setting fails; only the hints label
    // tells of the failure.
    report(AppSettings::writeFlag(*setup_.settings, AppSettings::Flag::StayOnTop, checked));
}

void FrameCommands::storeAskBeforeSaving(bool checked) {
    report(AppSettings::writeFlag(*setup_.settings, AppSettings::Flag::AskBeforeSaving, checked));
}

void FrameCommands::setMultipleWindows(bool checked) {
    report(AppSettings::writeFlag(*setup_.settings, AppSettings::Flag::MultipleWindows, checked));
}

void FrameCommands::cascadeEditors() {
    QMdiArea* area = setup_.client->mdiArea;
    // Shift turns cascade into close-all: every note is saved through the callback before the
    // windows are closed.
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) {
        setup_.saveAllEditors();
        area->closeAllSubWindows();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    area->cascadeSubWindows();
    QApplication::restoreOverrideCursor();
}

void FrameCommands::tileEditors() {
    QMdiArea* area = setup_.client->mdiArea;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) {
        // Two columns of 300-pixel rows, filled left to right.
        const int half = (setup_.frame->width() - setup_.client->pages->width()) / 2;
        const QList<QMdiSubWindow*> editors = area->subWindowList(QMdiArea::CreationOrder);
        for (int i = 0; i < editors.size(); ++i) {
            QMdiSubWindow* editor = editors.at(i);
            // The window is restored to its normal state first so that the geometry set next
            // applies to a normal window.
            editor->showNormal();
            editor->setGeometry(i % 2 == 0 ? 0 : half - 18, 302 * (i / 2), half - 20, 300);
        }
    } else {
        area->tileSubWindows();
    }
    QApplication::restoreOverrideCursor();
}

void FrameCommands::setStartWithSystem(bool checked) {
    const Status status =
        setup_.platform->setStartWithSystem(QCoreApplication::applicationFilePath(), checked);
    if (!status.ok()) {
        // The platform refused, so the check is put back with signals blocked; the action then
        // shows the real state without running a handler again.
        QAction* command = (*setup_.actions)[actions::Windows1];
        QSignalBlocker blocker(command);
        command->setChecked(!checked);
    }
    report(status);
}

void FrameCommands::openReadme() {
    openWithShell(setup_.readmePath);
}

void FrameCommands::openHelp() {
    openWebPage(QStringLiteral("Help"));
}

void FrameCommands::openHomePage() {
    openWebPage(QStringLiteral("Home"));
}

void FrameCommands::openBannerTarget(const QString& target) {
    if (target.isEmpty())
        return;
    // A file name in the banner file means a file of the program folder, wherever the program was started
    // from; web addresses and absolute paths stay as they are.
    const QUrl address(target);
    const bool isAddress = address.isValid() && address.scheme().size() > 1;
    // A relative name such as readme.txt becomes programDir + readme.txt.
    if (!isAddress && QFileInfo(target).isRelative())
        openWithShell(setup_.programDir + target);
    else
        openWithShell(target);
}

} // namespace zk

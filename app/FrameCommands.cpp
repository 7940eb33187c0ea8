#include "app/FrameCommands.h"

#include "app/ActionNames.h"
#include "app/FadeBanner.h"
#include "app/MainWindow.h"
#include "common/AppSettings.h"
#include "platform/Platform.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

namespace zk {

FrameCommands::FrameCommands(MainWindow& window) : QObject(&window), window_(window) {
    connect(window.action(actions::ACloseCX), &QAction::triggered, &window, &MainWindow::exitProgram);
    connectToggle(actions::TOP, &FrameCommands::setStayOnTop);
    connectToggle(actions::ShowSave, &FrameCommands::ShowSaveClick);
    connectToggle(actions::BJWindowsM, &FrameCommands::setMultipleWindows);
    connectToggle(actions::Windows1, &FrameCommands::Windows1Click);
    connectAction(actions::CWPLtit, &FrameCommands::cascadeEditors);
    connectAction(actions::CWPLWindow, &FrameCommands::tileEditors);
    connectAction(actions::RedMe, &FrameCommands::openReadme);
    connectAction(actions::AHelp, &FrameCommands::openHelp);
    connectAction(actions::AHpage, &FrameCommands::openHomePage);
    connect(window.banner(), &FadeBanner::clicked, this, &FrameCommands::FadeTextClick);
}

void FrameCommands::connectAction(ActionName name, void (FrameCommands::*handler)()) {
    connect(window_.action(name), &QAction::triggered, this, handler);
}

// Only a user's click (triggered) writes a setting; checks set while applying the stored settings do not.
void FrameCommands::connectToggle(ActionName name, void (FrameCommands::*handler)(bool)) {
    connect(window_.action(name), &QAction::triggered, this, handler);
}

void FrameCommands::report(const Status& status) {
    if (!status.ok())
        window_.statusArea().panels.back()->setText(status.error().text());
}

void FrameCommands::openWithShell(const QString& file) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    window_.platform().openWithShell(file, QString());
    QApplication::restoreOverrideCursor();
}

void FrameCommands::setStayOnTop(bool checked) {
    const bool wasVisible = window_.isVisible();
    window_.setWindowFlag(Qt::WindowStaysOnTopHint, checked);
    // Changing a window flag hides the window; show it again where it was.
    if (wasVisible)
        window_.show();
    report(AppSettings::writeFlag(window_.settingsFile(), AppSettings::Flag::StayOnTop, checked));
}

void FrameCommands::ShowSaveClick(bool checked) {
    report(AppSettings::writeFlag(window_.settingsFile(), AppSettings::Flag::AskBeforeSaving, checked));
}

void FrameCommands::setMultipleWindows(bool checked) {
    report(AppSettings::writeFlag(window_.settingsFile(), AppSettings::Flag::MultipleWindows, checked));
}

void FrameCommands::cascadeEditors() {
    QMdiArea* area = window_.clientArea().mdiArea;
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) {
        window_.saveAllEditors();
        area->closeAllSubWindows();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    area->cascadeSubWindows();
    QApplication::restoreOverrideCursor();
}

void FrameCommands::tileEditors() {
    QMdiArea* area = window_.clientArea().mdiArea;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) {
        // Two columns of 300-pixel rows, filled left to right.
        const int half = (window_.width() - window_.clientArea().pages->width()) / 2;
        const QList<QMdiSubWindow*> editors = area->subWindowList(QMdiArea::CreationOrder);
        for (int i = 0; i < editors.size(); ++i) {
            QMdiSubWindow* editor = editors.at(i);
            editor->showNormal();
            editor->setGeometry(i % 2 == 0 ? 0 : half - 18, 302 * (i / 2), half - 20, 300);
        }
    } else {
        area->tileSubWindows();
    }
    QApplication::restoreOverrideCursor();
}

void FrameCommands::Windows1Click(bool checked) {
    const Status status =
        window_.platform().setStartWithSystem(QCoreApplication::applicationFilePath(), checked);
    if (!status.ok()) {
        QSignalBlocker blocker(window_.action(actions::Windows1));
        window_.action(actions::Windows1)->setChecked(!checked);
    }
    report(status);
}

void FrameCommands::openReadme() {
    openWithShell(window_.paths().programDir() + window_.readmeName());
}

void FrameCommands::openHelp() {
    openWithShell(QStringLiteral("https://zelkor.example/help/"));
}

void FrameCommands::openHomePage() {
    openWithShell(QStringLiteral("https://zelkor.example/"));
}

void FrameCommands::FadeTextClick(const QString& target) {
    if (!target.isEmpty())
        openWithShell(target);
}

} // namespace zk

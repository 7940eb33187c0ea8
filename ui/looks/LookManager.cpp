#include "ui/looks/LookManager.h"

#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "common/MessageText.h"
#include "common/SettingsFile.h"
#include "ui/looks/LookFiles.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyle>
#include <QStyleFactory>

namespace zk {

namespace {

// Added after a look's own sheet when the user wants plain borders: square corners and thin lines on the
// framed controls, whatever the look draws there.
const QString kPlainBorders = QStringLiteral(
    "\nQMdiSubWindow, QTreeView, QTreeWidget, QTextEdit, QLineEdit, QComboBox, QTabWidget::pane, QGroupBox,\n"
    "QToolBar, QStatusBar, QMenu { border-radius: 0px; }\n"
    "QTreeView, QTreeWidget, QTextEdit, QTabWidget::pane { border: 1px solid palette(mid); }\n");

} // namespace

LookManager::LookManager(LookSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)),
      plainStyle_(QApplication::style() ? QApplication::style()->name() : QString()),
      baseStyle_(plainStyle_) {
    Q_ASSERT(setup_.dialogs && setup_.language && setup_.settings);
}

QString LookManager::styleSheet() const {
    if (current_ < kBuiltInLook) {
        return {};
    }
    return plainBorders_ ? sheet_ + kPlainBorders : sheet_;
}

void LookManager::install() {
    // Style sheets draw on top of the base style; Fusion gives the same look on every desktop.
    const QString base = current_ < kBuiltInLook ? plainStyle_ : QStringLiteral("Fusion");
    if (!base.isEmpty() && base.compare(baseStyle_, Qt::CaseInsensitive) != 0) {
        qApp->setStyleSheet(QString());
        QApplication::setStyle(QStyleFactory::create(base));
        baseStyle_ = base;
    }
    qApp->setStyleSheet(styleSheet());
}

QString LookManager::switchTo(int look) {
    QString problem;
    if (look >= kBuiltInLook) {
        Result<QString> sheet = readLookStyleSheet(lookStyleSheetPath(look, setup_.wdListDir));
        if (!sheet && look != kBuiltInLook) {
            problem = failureText(setup_.language, "LookBuiltIn",
                                  QStringLiteral("外观文件无法读取，改为显示内置外观。"), sheet.error()) +
                      QLatin1Char('\n');
            look = kBuiltInLook;
            sheet = readLookStyleSheet(lookStyleSheetPath(look, setup_.wdListDir));
        }
        if (!sheet) {
            problem += failureText(setup_.language, "LookPlain",
                                   QStringLiteral("外观文件无法读取，改为显示朴素外观。"), sheet.error());
            look = kPlainLook;
        } else {
            sheet_ = sheet.value();
        }
    }
    current_ = look;
    install();
    Q_EMIT lookChanged(look);
    return problem;
}

QString LookManager::applyAtStart(int look, bool plainBorders) {
    plainBorders_ = plainBorders;
    startedPlain_ = look < kBuiltInLook;
    return switchTo(look);
}

void LookManager::report(const QString& text) const {
    if (!text.isEmpty()) {
        setup_.dialogs->showInfo(text);
    }
}

void LookManager::chooseLook(const QString& itemName) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const int look = lookNumberOfItem(itemName);
    const Status written =
        setup_.settings->write(QStringLiteral("JM"), QStringLiteral("ID"), QString::number(look));
    applyLook(look);
    QGuiApplication::restoreOverrideCursor();
    if (!written) {
        report(failureText(setup_.language, "LookSaveErr", QStringLiteral("外观的选择没有保存。"),
                           written.error()));
    }
}

void LookManager::applyLook(int look) {
    if (startedPlain_) {
        report(setup_.language->text(QStringLiteral("Mess"), QStringLiteral("ReRun")));
        return;
    }
    report(switchTo(look));
}

void LookManager::setPlainBorders(bool checked) {
    plainBorders_ = checked;
    const Status written =
        checked ? setup_.settings->write(QStringLiteral("JM"), QStringLiteral("AcerC"), QStringLiteral("1"))
                : setup_.settings->remove(QStringLiteral("JM"), QStringLiteral("AcerC"));
    if (current_ >= kBuiltInLook) {
        install();
    }
    if (!written) {
        report(failureText(setup_.language, "LookSaveErr", QStringLiteral("外观的选择没有保存。"),
                           written.error()));
    }
}

} // namespace zk

#include "ui/looks/LookManager.h"

#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "common/MessageText.h"
#include "common/SettingsFile.h"
#include "ui/looks/LookFiles.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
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

// Below this a window colour counts as dark (relative luminance, 0 black to 1 white).
constexpr double kDarkWindow = 0.3;

// What the look's sheet gives a dialog and an entry field, read back from two unshown widgets: a user's
// own look file decides as much as a built-in one.
struct SheetColours {
    QColor window;
    QColor windowText;
    QColor base;
    QColor text;
};

SheetColours sheetColours() {
    QDialog dialog;
    dialog.ensurePolished();
    QLineEdit field(&dialog);
    field.ensurePolished();
    return {dialog.palette().color(QPalette::Window), dialog.palette().color(QPalette::WindowText),
            field.palette().color(QPalette::Base), field.palette().color(QPalette::Text)};
}

double luminance(const QColor& colour) {
    return 0.2126 * colour.redF() + 0.7152 * colour.greenF() + 0.0722 * colour.blueF();
}

// Widgets no sheet rule reaches (calendars, the insides of the file and colour dialogs, editor pages)
// take their colours from the palette: a dark sheet gets a dark palette to match.
QPalette darkPalette(SheetColours colours) {
    // A sheet that colours only the backgrounds leaves the desktop's dark text; light text is put in its
    // place.
    if (luminance(colours.windowText) < 0.5) {
        colours.windowText = QColor(0xe6, 0xeb, 0xf0);
    }
    if (luminance(colours.base) > 0.5) {
        colours.base = colours.window.darker(115);
    }
    if (luminance(colours.text) < 0.5) {
        colours.text = colours.windowText;
    }
    QPalette palette(colours.window.lighter(125), colours.window);
    const QColor dimmed = colours.windowText.darker(160);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, colours.windowText);
        palette.setColor(group, QPalette::ButtonText, colours.windowText);
        palette.setColor(group, QPalette::Text, colours.text);
        palette.setColor(group, QPalette::Base, colours.base);
        palette.setColor(group, QPalette::AlternateBase, colours.window.lighter(115));
        palette.setColor(group, QPalette::ToolTipBase, colours.window.lighter(130));
        palette.setColor(group, QPalette::ToolTipText, colours.windowText);
        palette.setColor(group, QPalette::PlaceholderText, dimmed);
        palette.setColor(group, QPalette::Highlight, QColor(0x17, 0x70, 0x6a));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, QColor(0x6c, 0xc7, 0xf0));
        palette.setColor(group, QPalette::LinkVisited, QColor(0xb8, 0x9c, 0xf0));
        palette.setColor(group, QPalette::BrightText, Qt::white);
    }
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text, QPalette::PlaceholderText}) {
        palette.setColor(QPalette::Disabled, role, dimmed);
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, colours.window);
    return palette;
}

} // namespace

LookManager::LookManager(LookSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)),
      plainStyle_(QApplication::style() ? QApplication::style()->name() : QString()), baseStyle_(plainStyle_),
      plainPalette_(QGuiApplication::palette()) {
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
    QApplication::setPalette(plainPalette_);
    qApp->setStyleSheet(styleSheet());
    if (current_ >= kBuiltInLook) {
        const SheetColours colours = sheetColours();
        dark_ = luminance(colours.window) < kDarkWindow;
        if (dark_) {
            QApplication::setPalette(darkPalette(colours));
        }
    } else {
        dark_ = false;
    }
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

#include "app/ActionIcons.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace zk {

namespace {

struct CommandPicture {
    const char* action;
    const char* themeIcon; // freedesktop icon name, empty for none
    const char* symbol;    // UTF-8, drawn when the theme has no icon
};

constexpr CommandPicture kPictures[] = {
    {"BJEdit", "accessories-text-editor", "✎"},
    {"BJWindowsM", "window-new", "❐"},
    {"BJShowXKu", "view-sort-ascending", "☰"},
    {"BJShJi", "go-up", "↑"},
    {"BJHouTui", "go-previous", "←"},
    {"BJQianJing", "go-next", "→"},
    {"NewBJBut", "document-new", "+"},
    {"IPAGESETUP", "document-page-setup", "▭"},
    {"ISaveDoc", "document-save", "S"},
    {"BJShang", "go-top", "⤒"},
    {"BJXia", "go-bottom", "⤓"},
    {"IPRINTPREVIEW", "document-print-preview", "⌕"},
    {"IPRINT", "document-print", "P"},
    {"IFIND", "edit-find-replace", "⌕"},
    {"IUNDO", "edit-undo", "↶"},
    {"IREDO", "edit-redo", "↷"},
    {"ICOPY", "edit-copy", "❏"},
    {"ICUT", "edit-cut", "✂"},
    {"IPASTE", "edit-paste", "▤"},
    {"IPASTEtxt", "", "T"},
    {"IDELETE", "edit-delete", "✕"},
    {"ISELECTALL", "edit-select-all", "▣"},
    {"IILINE", "", "―"},
    {"IImgXLF", "face-smile", "☺"},
    {"IImg2Ku", "insert-image", "▨"},
    {"BJLink", "insert-link", "⚓"},
    {"BJLinkList", "", "⚓≡"},
    {"IHYPERLINK", "emblem-web", "@"},
    {"IUNLINK", "", "⊘"},
    {"IDLEeter", "", "A"},
    {"IBOLD", "format-text-bold", "B"},
    {"IITALIC", "format-text-italic", "I"},
    {"IUNDERLINE", "format-text-underline", "U"},
    {"ILEFT", "format-justify-left", "⇤"},
    {"ICENTER", "format-justify-center", "≡"},
    {"IRIGHT", "format-justify-right", "⇥"},
    {"IJustify", "format-justify-fill", "☰"},
    {"ILineColor", "", "¶"},
    {"ILineColorMov", "", "¶̸"},
    {"IINDENT", "format-indent-more", "⇥"},
    {"IOUTDENT", "format-indent-less", "⇤"},
    {"IUPB", "", "x²"},
    {"IDowB", "", "x₂"},
    {"IFONT", "preferences-desktop-font", "F"},
    {"CWPLtit", "", "◫"},
    {"CWPLWindow", "", "⊞"},
    {"ABJall", "preferences-desktop-wallpaper", "▦"},
    {"BJSpeech", "audio-volume-high", "♪"},
    {"BJShowPY", "", "pīn"},
    {"AUP", "system-software-update", "⇪"},
    {"AHpage", "go-home", "⌂"},
    {"AHelp", "help-contents", "?"},
    {"ACloseCX", "application-exit", "✕"},
    {"BJImport", "document-open", "⇲"},
    {"BJSaveAs", "document-save-as", "S"},
    {"cutJX", "camera-photo", "⬚"},
    {"SQnew", "bookmark-new", "★"},
};

// Without a desktop session Qt knows no icon theme; the freedesktop default theme is used when it is
// installed, and the drawn symbols stand in when it is not.
void chooseIconTheme() {
    static const bool chosen = [] {
        if (!QIcon::hasThemeIcon(QStringLiteral("edit-copy")))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(chosen);
}

QIcon symbolIcon(const QString& symbol) {
    QIcon icon;
    const QColor ink = QGuiApplication::palette().color(QPalette::WindowText);
    for (const int side : {16, 24, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont font = QGuiApplication::font();
        font.setBold(true);
        font.setPixelSize(symbol.size() > 2 ? side * 5 / 12 : side * 3 / 4);
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, symbol);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap notebookPicture(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal unit = side / 16.0;
    QPainterPath cover;
    cover.addRoundedRect(QRectF(2.5 * unit, 1 * unit, 11.5 * unit, 14 * unit), 1.5 * unit, 1.5 * unit);
    painter.fillPath(cover, QColor(0x2e, 0x6d, 0xb4));
    painter.fillRect(QRectF(5 * unit, 2.5 * unit, 7.5 * unit, 11 * unit), QColor(0xfa, 0xfa, 0xf5));
    painter.setPen(QPen(QColor(0x9a, 0xb4, 0xd6), qMax(1.0, unit * 0.7)));
    for (int line = 0; line < 4; ++line) {
        const qreal y = (5 + 2.4 * line) * unit;
        painter.drawLine(QPointF(6 * unit, y), QPointF(11.5 * unit, y));
    }
    painter.setPen(QPen(QColor(0xf0, 0xb4, 0x29), qMax(1.0, unit)));
    painter.drawLine(QPointF(3.7 * unit, 3 * unit), QPointF(3.7 * unit, 13 * unit));
    return pixmap;
}

} // namespace

QIcon actionIcon(const QString& actionName) {
    for (const CommandPicture& picture : kPictures) {
        if (actionName != QLatin1String(picture.action))
            continue;
        chooseIconTheme();
        const QString themeIcon = QLatin1String(picture.themeIcon);
        if (!themeIcon.isEmpty() && QIcon::hasThemeIcon(themeIcon))
            return QIcon::fromTheme(themeIcon);
        return symbolIcon(QString::fromUtf8(picture.symbol));
    }
    return {};
}

QIcon programIcon() {
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(notebookPicture(side));
    return icon;
}

} // namespace zk

#include "app/ActionIcons.h"

#include "app/ActionNames.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace zk {

namespace {

struct CommandPicture {
    ActionName action;
    const char* themeIcon; // freedesktop icon name, empty for none
    const char* symbol;    // UTF-8, drawn when the theme has no icon
};

constexpr CommandPicture kPictures[] = {
    {actions::BJEdit, "accessories-text-editor", "✎"},
    {actions::BJWindowsM, "window-new", "❐"},
    {actions::BJShowXKu, "view-sort-ascending", "☰"},
    {actions::BJShJi, "go-up", "↑"},
    {actions::BJHouTui, "go-previous", "←"},
    {actions::BJQianJing, "go-next", "→"},
    {actions::NewBJBut, "document-new", "+"},
    {actions::IPAGESETUP, "document-page-setup", "▭"},
    {actions::ISaveDoc, "document-save", "S"},
    {actions::BJShang, "go-top", "⤒"},
    {actions::BJXia, "go-bottom", "⤓"},
    {actions::IPRINTPREVIEW, "document-print-preview", "⌕"},
    {actions::IPRINT, "document-print", "P"},
    {actions::IFIND, "edit-find-replace", "⌕"},
    {actions::IUNDO, "edit-undo", "↶"},
    {actions::IREDO, "edit-redo", "↷"},
    {actions::ICOPY, "edit-copy", "❏"},
    {actions::ICUT, "edit-cut", "✂"},
    {actions::IPASTE, "edit-paste", "▤"},
    {actions::IPASTEtxt, "", "T"},
    {actions::IDELETE, "edit-delete", "✕"},
    {actions::ISELECTALL, "edit-select-all", "▣"},
    {actions::IILINE, "", "―"},
    {actions::IImgXLF, "face-smile", "☺"},
    {actions::IImg2Ku, "insert-image", "▨"},
    {actions::BJLink, "insert-link", "⚓"},
    {actions::BJLinkList, "", "⚓≡"},
    {actions::IHYPERLINK, "emblem-web", "@"},
    {actions::IUNLINK, "", "⊘"},
    {actions::IDLEeter, "", "A"},
    {actions::IBOLD, "format-text-bold", "B"},
    {actions::IITALIC, "format-text-italic", "I"},
    {actions::IUNDERLINE, "format-text-underline", "U"},
    {actions::ILEFT, "format-justify-left", "⇤"},
    {actions::ICENTER, "format-justify-center", "≡"},
    {actions::IRIGHT, "format-justify-right", "⇥"},
    {actions::IJustify, "format-justify-fill", "☰"},
    {actions::ILineColor, "", "¶"},
    {actions::ILineColorMov, "", "¶̸"},
    {actions::IINDENT, "format-indent-more", "⇥"},
    {actions::IOUTDENT, "format-indent-less", "⇤"},
    {actions::IUPB, "", "x²"},
    {actions::IDowB, "", "x₂"},
    {actions::IFONT, "preferences-desktop-font", "F"},
    {actions::CWPLtit, "", "◫"},
    {actions::CWPLWindow, "", "⊞"},
    {actions::ABJall, "preferences-desktop-wallpaper", "▦"},
    {actions::BJSpeech, "audio-volume-high", "♪"},
    {actions::BJShowPY, "", "pīn"},
    {actions::AUP, "system-software-update", "⇪"},
    {actions::AHpage, "go-home", "⌂"},
    {actions::AHelp, "help-contents", "?"},
    {actions::ACloseCX, "application-exit", "✕"},
    {actions::BJImport, "document-open", "⇲"},
    {actions::BJSaveAs, "document-save-as", "S"},
    {actions::cutJX, "camera-photo", "⬚"},
    {actions::SQnew, "bookmark-new", "★"},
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

QIcon actionIcon(ActionName action) {
    for (const CommandPicture& picture : kPictures) {
        if (action != picture.action)
            continue;
        chooseIconTheme();
        const QString themeIcon = QLatin1String(picture.themeIcon);
        if (!themeIcon.isEmpty() && QIcon::hasThemeIcon(themeIcon))
            return QIcon::fromTheme(themeIcon);
        return symbolIcon(QString::fromUtf8(picture.symbol));
    }
    return {};
}

QIcon editSwitchIcon(bool editable) {
    const QIcon icon = actionIcon(actions::BJEdit);
    if (editable)
        return icon;
    QIcon crossed;
    for (const int side : {16, 24, 32}) {
        QPixmap pixmap = icon.pixmap(side, side);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0xd0, 0x20, 0x20), qMax(2, side / 8), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(side * 0.15, side * 0.85), QPointF(side * 0.85, side * 0.15));
        painter.end();
        crossed.addPixmap(pixmap);
    }
    return crossed;
}

QIcon programIcon() {
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(notebookPicture(side));
    return icon;
}

} // namespace zk

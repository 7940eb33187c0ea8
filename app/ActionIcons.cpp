/*
 * Builds the QIcons of the main window's commands and the program's own icon. actionIcon looks a
 * command up in kPictures and wraps its row in an InkedIconEngine. For each requested size, the
 * engine takes the theme's symbolic icon, or else draws the row's symbol, and uses it only as a
 * shape. It fills that shape with the palette colour for the icon mode and, when crossed, strikes
 * it through. Rendered pixmaps go into QPixmapCache under a key that includes the ink, so a
 * palette change gives fresh pixmaps on the next paint. programIcon is painted by hand at six
 * sizes in fixed colours.
 */
#include "app/ActionIcons.h"

#include "app/ActionNames.h"

#include <QFont>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QStandardPaths>

namespace zk {

namespace {

// Every command picture is a one-colour outline from the same freedesktop set, painted in the text colour of
// the look in use, so the two tool bars read as one family in light and dark looks alike.
struct CommandPicture {
    ActionName action;
    const char* themeIcon; // symbolic freedesktop name without "-symbolic"
    const char* symbol;    // UTF-8, drawn in the same ink when no icon theme is installed
    bool crossed = false;  // the command undoes what the picture shows
};

// pictureOf searches this table front to back, and a command missing here gets a null icon. IUPB
// and IDowB have no theme name, so they are always drawn from their symbol. IUNLINK and
// ILineColorMov reuse the picture of IHYPERLINK and ILineColor with crossed set.
constexpr CommandPicture kPictures[] = {
    {actions::BJEdit, "document-edit", "✎"},
    {actions::BJLiShi, "document-open-recent", "⟲"},
    {actions::BJWindowsM, "view-dual", "❐"},
    {actions::BJShowXKu, "view-list", "☰"},
    {actions::BJShJi, "go-up", "↑"},
    {actions::BJHouTui, "go-previous", "←"},
    {actions::BJQianJing, "go-next", "→"},
    {actions::NewBJBut, "document-new", "+"},
    {actions::IPAGESETUP, "document-page-setup", "▭"},
    {actions::ISaveDoc, "document-save", "↓"},
    {actions::BJShang, "go-top", "⤒"},
    {actions::BJXia, "go-bottom", "⤓"},
    {actions::IPRINTPREVIEW, "document-print-preview", "⎙"},
    {actions::IPRINT, "document-print", "⎙"},
    {actions::IFIND, "edit-find-replace", "⌕"},
    {actions::IUNDO, "edit-undo", "↶"},
    {actions::IREDO, "edit-redo", "↷"},
    {actions::ICOPY, "edit-copy", "❏"},
    {actions::ICUT, "edit-cut", "✂"},
    {actions::IPASTE, "edit-paste", "▤"},
    {actions::IPASTEtxt, "insert-text", "T"},
    {actions::IDELETE, "edit-delete", "✕"},
    {actions::ISELECTALL, "edit-select-all", "▣"},
    {actions::IILINE, "list-remove", "―"},
    {actions::IImgXLF, "face-smile", "☺"},
    {actions::IImg2Ku, "insert-image", "▨"},
    {actions::BJLink, "go-jump", "↪"},
    {actions::BJLinkList, "view-list-bullet", "≡"},
    {actions::IHYPERLINK, "insert-link", "∞"},
    {actions::IUNLINK, "insert-link", "∞", true},
    {actions::IDLEeter, "edit-clear-all", "A"},
    {actions::IBOLD, "format-text-bold", "B"},
    {actions::IITALIC, "format-text-italic", "I"},
    {actions::IUNDERLINE, "format-text-underline", "U"},
    {actions::ILEFT, "format-justify-left", "⇤"},
    {actions::ICENTER, "format-justify-center", "≡"},
    {actions::IRIGHT, "format-justify-right", "⇥"},
    {actions::IJustify, "format-justify-fill", "☰"},
    {actions::ILineColor, "color-select", "¶"},
    {actions::ILineColorMov, "color-select", "¶", true},
    {actions::IINDENT, "format-indent-more", "⇥"},
    {actions::IOUTDENT, "format-indent-less", "⇤"},
    {actions::IUPB, "", "x²"},
    {actions::IDowB, "", "x₂"},
    {actions::IFONT, "font-select", "F"},
    {actions::CWPLtit, "view-paged", "❐"},
    {actions::CWPLWindow, "view-grid", "▦"},
    {actions::ABJall, "image-x-generic", "▨"},
    {actions::BJSpeech, "audio-volume-high", "♪"},
    {actions::BJShowPY, "tools-check-spelling", "ā"},
    {actions::AUP, "view-refresh", "⟳"},
    {actions::AHpage, "go-home", "⌂"},
    {actions::AHelp, "help-about", "?"},
    {actions::ACloseCX, "application-exit", "⏻"},
    {actions::BJImport, "document-open", "⇲"},
    {actions::BJSaveAs, "document-save-as", "↓"},
    {actions::cutJX, "camera-photo", "⬚"},
    {actions::SQnew, "bookmark-new", "★"},
};

// Without a desktop session Qt may know neither the icon folders nor a theme; the freedesktop folders of the
// system are added and its default theme is used when it is installed. The drawn symbols stand in when not.
void chooseIconTheme() {
    // The function-local static runs the lambda only on the first call, and later calls do
    // nothing. If a symbolic icon is already found, the current theme and search paths are left
    // untouched.
    static const bool chosen = [] {
        if (QIcon::hasThemeIcon(QStringLiteral("edit-copy-symbolic")))
            return true;
        // The existing search paths stay first, and the system's icon folders are appended after
        // them, each at most once.
        QStringList folders = QIcon::themeSearchPaths();
        for (const QString& folder :
             QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                       QStandardPaths::LocateDirectory)) {
            if (!folders.contains(folder))
                folders.append(folder);
        }
        QIcon::setThemeSearchPaths(folders);
        // The theme name is set even when no folder holds that theme; outline then gets a null
        // icon and falls back to the drawn symbol.
        QIcon::setThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(chosen);
}

// Disabled mode uses the disabled WindowText colour, Selected uses HighlightedText, and Normal and
// Active use WindowText. The palette is read on every call, which is what lets a look change reach
// icons already built.
QColor inkFor(QIcon::Mode mode) {
    const QPalette palette = QGuiApplication::palette();
    if (mode == QIcon::Disabled)
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    if (mode == QIcon::Selected)
        return palette.color(QPalette::HighlightedText);
    return palette.color(QPalette::WindowText);
}

// Paints the outline in the ink the look asks for at the moment of painting, so a look change recolours
// every tool bar without rebuilding its icons.
class InkedIconEngine : public QIconEngine {
public:
    // Only the description of the picture is stored; each size is rendered on request and cached
    // outside the engine.
    InkedIconEngine(QString themeIcon, QString symbol, bool crossed)
        : themeIcon_(std::move(themeIcon)), symbol_(std::move(symbol)), crossed_(crossed) {}

    // Qt copies an icon's engine through clone, and the three fields are all the copy needs.
    QIconEngine* clone() const override { return new InkedIconEngine(themeIcon_, symbol_, crossed_); }

    // Painting goes through pixmap, so painted and requested pictures share one cache entry.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    // The state is ignored, so On and Off render alike.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        Q_UNUSED(state);
        const QColor ink = inkFor(mode);
        // The key holds every input of the render. Because the ink is part of it, a palette change
        // misses the cache instead of returning pixmaps in the old colour. For a 16x16 edit-copy
        // the key starts "zk-icon:edit-copy:" and ends with "16x16:" and the ink's rgba number.
        const QString key = QStringLiteral("zk-icon:%1:%2:%3:%4x%5:%6")
                                .arg(themeIcon_, symbol_)
                                .arg(crossed_)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(ink.rgba());
        QPixmap cached;
        if (QPixmapCache::find(key, &cached))
            return cached;
        QPixmap drawn = outline(size);
        {
            QPainter painter(&drawn);
            // SourceIn keeps the alpha of the outline and replaces its colour, so the theme's
            // colours or the black symbol all come out in the ink with their shape unchanged.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(drawn.rect(), ink);
        }
        // The cross is painted after the ink fill, so it keeps its own red.
        if (crossed_)
            crossOut(drawn);
        QPixmapCache::insert(key, drawn);
        return drawn;
    }

    // Every size is reported as available exactly as asked, because pixmap renders any size
    // directly.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

private:
    // Only the alpha of the result matters, since pixmap recolours it. The "-symbolic" suffix is
    // added here, so the table stores bare names.
    QPixmap outline(const QSize& size) const {
        chooseIconTheme();
        // An empty theme name, as with IUPB and IDowB, skips the theme lookup.
        if (!themeIcon_.isEmpty()) {
            const QIcon themed = QIcon::fromTheme(themeIcon_ + QStringLiteral("-symbolic"));
            if (!themed.isNull()) {
                QPixmap pixmap(size);
                // The content of a new QPixmap is undefined; the transparent fill keeps the area
                // around the icon clear once SourceIn tints it.
                pixmap.fill(Qt::transparent);
                QPainter painter(&pixmap);
                themed.paint(&painter, pixmap.rect());
                return pixmap;
            }
        }
        return symbolPicture(size);
    }

    QPixmap symbolPicture(const QSize& size) const {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont font = QGuiApplication::font();
        font.setBold(true);
        const int side = qMin(size.width(), size.height());
        // Symbols of more than one UTF-16 unit get a smaller font: at side 16, "x²" gets 9 px and
        // a single glyph such as "B" gets 12 px.
        font.setPixelSize(symbol_.size() > 1 ? side * 9 / 16 : side * 3 / 4);
        painter.setFont(font);
        // Black only marks the shape; the ink replaces it afterwards.
        painter.setPen(Qt::black);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, symbol_);
        return pixmap;
    }

    static void crossOut(QPixmap& pixmap) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal side = qMin(pixmap.width(), pixmap.height());
        // The pen grows with the side but never drops below 2 px: side 16 gives 2 and side 36
        // gives 4.
        painter.setPen(QPen(QColor(0xd0, 0x30, 0x30), qMax(2.0, side / 9), Qt::SolidLine, Qt::RoundCap));
        // The stroke runs from lower left to upper right, inset 15% from the edges; side 32 gives
        // (4.8, 27.2) to (27.2, 4.8).
        painter.drawLine(QPointF(side * 0.15, side * 0.85), QPointF(side * 0.85, side * 0.15));
    }

    QString themeIcon_;
    QString symbol_;
    bool crossed_;
};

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
    // Pens keep at least 1 px, because at side 16 a unit is a single pixel and 0.7 of it would
    // fade.
    painter.setPen(QPen(QColor(0x9a, 0xb4, 0xd6), qMax(1.0, unit * 0.7)));
    for (int line = 0; line < 4; ++line) {
        const qreal y = (5 + 2.4 * line) * unit;
        painter.drawLine(QPointF(6 * unit, y), QPointF(11.5 * unit, y));
    }
    painter.setPen(QPen(QColor(0xf0, 0xb4, 0x29), qMax(1.0, unit)));
    painter.drawLine(QPointF(3.7 * unit, 3 * unit), QPointF(3.7 * unit, 13 * unit));
    return pixmap;
}

// Returns the first row whose action matches, or nullptr. The pointer refers to the static table
// and stays valid.
const CommandPicture* pictureOf(ActionName action) {
    for (const CommandPicture& picture : kPictures) {
        if (action == picture.action)
            return &picture;
    }
    return nullptr;
}

} // namespace

QIcon actionIcon(ActionName action) {
    const CommandPicture* picture = pictureOf(action);
    // An action with a null icon shows no picture on a tool bar or in a menu.
    if (!picture)
        return {};
    return QIcon(new InkedIconEngine(QLatin1String(picture->themeIcon), QString::fromUtf8(picture->symbol),
                                     picture->crossed));
}

// This reuses the BJEdit row, with crossed set to the opposite of editable, so read-only notes
// show the edit picture struck through.
QIcon editSwitchIcon(bool editable) {
    const CommandPicture* picture = pictureOf(actions::BJEdit);
    return QIcon(new InkedIconEngine(QLatin1String(picture->themeIcon), QString::fromUtf8(picture->symbol),
                                     !editable));
}

QIcon programIcon() {
    QIcon icon;
    // Each size is drawn on its own rather than scaled, so Qt can pick the closest one for the
    // window, the task bar and the tray.
    for (const int side : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(notebookPicture(side));
    return icon;
}

} // namespace zk

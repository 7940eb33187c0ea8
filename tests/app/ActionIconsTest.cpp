#include "app/ActionIcons.h"

#include "app/ActionNames.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QTest>

using namespace zk;

namespace {

// A themed outline, a drawn symbol (no theme has superscript) and a large picture.
constexpr ActionName kCommands[] = {actions::ICOPY, actions::IUPB, actions::BJSpeech};

struct Drawn {
    int opaque = 0; // pixels the picture covers
    int offInk = 0; // covered pixels of another colour than the ink
};

Drawn drawnIn(const QIcon& icon, int side, const QColor& ink) {
    const QImage image = icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
    Drawn drawn;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() < 128)
                continue;
            ++drawn.opaque;
            if (qAbs(pixel.red() - ink.red()) + qAbs(pixel.green() - ink.green()) +
                    qAbs(pixel.blue() - ink.blue()) >
                60)
                ++drawn.offInk;
        }
    }
    return drawn;
}

void useInk(const QColor& ink, const QColor& window) {
    QPalette palette(ink, window);
    palette.setColor(QPalette::WindowText, ink);
    QApplication::setPalette(palette);
}

} // namespace

// The tool bar pictures are one family: outlines painted in the look's text colour, light on dark looks and
// dark on light ones, at every size, with or without an installed icon theme.
class ActionIconsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void picturesTakeTheLooksInk_data();
    void picturesTakeTheLooksInk();
    void withoutAnIconThemeSymbolsStandIn();
};

void ActionIconsTest::picturesTakeTheLooksInk_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<QColor>("window");
    QTest::addColumn<int>("side");
    const QColor dark(0x1d, 0x2a, 0x38);
    const QColor light(0xe6, 0xeb, 0xf0);
    QTest::newRow("copy, light look") << 0 << dark << QColor(Qt::white) << 16;
    QTest::newRow("copy, dark look") << 0 << light << QColor(0x1e, 0x22, 0x27) << 24;
    QTest::newRow("superscript, dark look") << 1 << light << QColor(0x1e, 0x22, 0x27) << 20;
    QTest::newRow("speech, large") << 2 << dark << QColor(Qt::white) << 48;
}

void ActionIconsTest::picturesTakeTheLooksInk() {
    QFETCH(int, command);
    QFETCH(QColor, ink);
    QFETCH(QColor, window);
    QFETCH(int, side);
    useInk(ink, window);
    const Drawn drawn = drawnIn(actionIcon(kCommands[command]), side, ink);
    QVERIFY2(drawn.opaque > side, qPrintable(QString::number(drawn.opaque)));
    QCOMPARE(drawn.offInk, 0);
}

void ActionIconsTest::withoutAnIconThemeSymbolsStandIn() {
    const QColor ink(0x1d, 0x2a, 0x38);
    useInk(ink, Qt::white);
    actionIcon(actions::ICOPY).pixmap(18, 18);
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    for (const ActionName command : {actions::ICOPY, actions::BJEdit, actions::IUNLINK}) {
        const Drawn drawn = drawnIn(actionIcon(command), 22, ink);
        QVERIFY(drawn.opaque > 22);
    }
}

QTEST_MAIN(ActionIconsTest)
#include "ActionIconsTest.moc"

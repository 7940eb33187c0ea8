/*
 * Reads the capture tool's settings from an INI document, taking each field only when its text
 * parses as a number within range and otherwise leaving the default. load runs fromIni on a file
 * read, pathBeside names that file from the program file, and fills compares the fill colour with
 * the button-face colour.
 */
#include "capture/model/CaptureSettings.h"

#include "common/IniDocument.h"

#include <QFileInfo>
#include <optional>

namespace zk {

namespace {

std::optional<qint64> number(const IniDocument& ini, const QString& section, const QString& key) {
    // Text that does not parse as a 64-bit integer, such as "" or "abc", gives no value.
    bool ok = false;
    const qint64 value = ini.value(section, key).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// The four pen keys use −1 for "keep the default"; other values outside the field's range are refused too,
// so a damaged file can never make the pen unusable.
template <class T>
void readPenValue(const IniDocument& ini, const QString& key, qint64 low, qint64 high, T& field) {
    const auto value = number(ini, QStringLiteral("lin"), key);
    if (value && *value != -1 && *value >= low && *value <= high)
        field = static_cast<T>(*value);
}

} // namespace

CaptureSettings CaptureSettings::fromIni(const IniDocument& ini) {
    CaptureSettings settings;
    // Any text under "wav" turns the sound prompt off; only an empty value keeps it on.
    settings.soundPrompt = ini.value(QStringLiteral("set"), QStringLiteral("wav")).isEmpty();

    // The colour keys accept the whole 32-bit range, so the cast to qint32 cannot overflow.
    constexpr qint64 int32Low = -2147483648LL;
    constexpr qint64 int32High = 2147483647LL;
    readPenValue(ini, QStringLiteral("W"), 0, 10, settings.borderWidth);
    readPenValue(ini, QStringLiteral("C"), int32Low, int32High, settings.borderColour);
    readPenValue(ini, QStringLiteral("T"), 0, 6, settings.lineType);
    readPenValue(ini, QStringLiteral("CS"), int32Low, int32High, settings.fillColour);

    const QString zoom = QStringLiteral("AutoZoom");
    // A missing key compares unequal to 1, so only an exact 1 enables the limit.
    settings.limitWidth = number(ini, zoom, QStringLiteral("WB")) == 1;
    settings.limitHeight = number(ini, zoom, QStringLiteral("HB")) == 1;
    if (const auto width = number(ini, zoom, QStringLiteral("W")); width && *width > 0 && *width <= int32High)
        settings.widthLimit = static_cast<int>(*width);
    if (const auto height = number(ini, zoom, QStringLiteral("H"));
        height && *height > 0 && *height <= int32High)
        settings.heightLimit = static_cast<int>(*height);
    return settings;
}

CaptureSettings CaptureSettings::load(const QString& path) {
    const auto ini = IniDocument::load(path);
    return ini ? fromIni(ini.value()) : CaptureSettings();
}

QString CaptureSettings::pathBeside(const QString& programFile) {
    const QFileInfo info(programFile);
    // completeBaseName drops only the last suffix: "/opt/a.b.bin" gives "/opt/a.b.ini".
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".ini");
}

bool CaptureSettings::fills() const {
    return fillColour != buttonFace;
}

} // namespace zk

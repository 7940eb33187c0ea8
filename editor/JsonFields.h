#pragma once

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace zk::json {

// Lenient field readers for the body format: a missing or mistyped field gives its default, numbers are held
// to a range, so a damaged or hand-made body can never produce sizes that stall the layout.
int intOf(const QJsonObject& object, const QString& key, int fallback, int low, int high);
bool boolOf(const QJsonObject& object, const QString& key, bool fallback = false);
QString textOf(const QJsonObject& object, const QString& key, const QString& fallback = {});
// "#rrggbb"; null or absent for no colour.
QColor colorOf(const QJsonObject& object, const QString& key, const QColor& fallback = {});
QJsonValue colorValue(const QColor& color);

} // namespace zk::json

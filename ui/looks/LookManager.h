#pragma once

#include <QObject>
#include <QPalette>
#include <QString>

namespace zk {

class Dialogs;
class LanguageText;
class SettingsFile;

struct LookSetup {
    // The WDList folder of the program's language folder, ending with "/".
    QString wdListDir;
    Dialogs* dialogs = nullptr;
    const LanguageText* language = nullptr;
    const SettingsFile* settings = nullptr;
};

// Dresses the whole program in one of the five looks with an application style sheet over the Fusion style,
// or in the toolkit's plain style. A program that started plain keeps it until the next start, so a style
// sheet never lands on widgets that were laid out without one.
class LookManager : public QObject {
    Q_OBJECT

public:
    explicit LookManager(LookSetup setup, QObject* parent = nullptr);

    // The look of the start, read from "JM"/"ID" and "JM"/"AcerC" by the caller. Returns what went wrong
    // (a look file missing or malformed) for the start's collected messages; empty when all went well.
    QString applyAtStart(int look, bool plainBorders);
    // Handler of the five look menu items: stores the look the item names and applies it.
    void chooseLook(const QString& itemName);
    // Switches to a look. Started plain: only the restart notice. A look file that is missing or malformed
    // is reported and the built-in look shown instead.
    void applyLook(int look);
    // The border option: checked = plain borders, stored as "JM"/"AcerC" = "1" (the key deleted when not).
    void setPlainBorders(bool checked);

    int currentLook() const { return current_; }
    bool startedPlain() const { return startedPlain_; }
    bool plainBorders() const { return plainBorders_; }
    // The look in force paints dark windows; the application palette is dark to match.
    bool isDark() const { return dark_; }
    // The style sheet in force, borders included; empty for the plain look.
    QString styleSheet() const;

Q_SIGNALS:
    // The look changed (the menu's radio items follow it).
    void lookChanged(int look);

private:
    QString switchTo(int look);
    void install();
    void report(const QString& text) const;

    LookSetup setup_;
    QString plainStyle_;
    QString baseStyle_;
    QPalette plainPalette_; // the desktop's palette, for light looks
    QString sheet_;
    int current_ = -1;
    bool startedPlain_ = false;
    bool plainBorders_ = false;
    bool dark_ = false;
};

} // namespace zk

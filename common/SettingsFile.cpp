/*
 * Reads and edits the settings file one operation at a time: every write goes through update,
 * which loads the file, lets a callback edit the document and passes it to saveEdited. Each path
 * stores its outcome in lastError_, so settingsAccess, which returns only text, can still report
 * failures. The language file is only ever loaded, never saved.
 */
#include "common/SettingsFile.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

namespace zk {

SettingsFile::SettingsFile(QString settingsPath, QString languagePath)
    : settingsPath_(std::move(settingsPath)), languagePath_(std::move(languagePath)) {}

QString SettingsFile::settingsAccess(const QString& mode, const QString& section, const QString& key,
                                     const QString& value) const {
    // Only the exact text "L" addresses the language file; with mode "w", "l" or " L" is written
    // to the settings file as an ordinary value.
    const bool language = value == languageMarker();
    if (mode == u"r") {
        if (language) {
            if (languagePath_.isEmpty()) {
                // No language file chosen counts as success with the empty text, not as an error.
                lastError_ = {};
                return {};
            }
            Result<IniDocument> doc = IniDocument::load(languagePath_);
            lastError_ = doc.status();
            return doc ? doc->value(section, key) : QString();
        }
        Result<QString> text = read(section, key);
        // read goes through load, which sets lastError_.
        return text ? text.value() : QString();
    }
    if (language) {
        lastError_ =
            Status::fail(QStringLiteral("The language file is never changed by the program."), languagePath_);
        return {};
    }
    // The classic shape reports through lastError() only.
    if (mode == u"w")
        lastError_ = write(section, key, value);
    else if (mode == u"d")
        lastError_ = remove(section, key);
    else if (mode == u"e")
        lastError_ = eraseSection(section);
    else
        lastError_ = {};
    return {};
}

Result<IniDocument> SettingsFile::load() const {
    Result<IniDocument> doc = IniDocument::load(settingsPath_);
    lastError_ = doc.status();
    return doc;
}

Result<QString> SettingsFile::read(const QString& section, const QString& key) const {
    Result<IniDocument> doc = load();
    if (!doc)
        return doc.error();
    return doc->value(section, key);
}

Status SettingsFile::write(const QString& section, const QString& key, const QString& value) const {
    // load has just set lastError_ to success, so it stays ok unless setValue refuses the names;
    // returning false then makes saveEdited hand back that failure without touching the file.
    return update([&](IniDocument& doc) -> bool {
        if (!doc.setValue(section, key, value))
            lastError_ = Status::fail(QStringLiteral("\"%1\" cannot be stored as a key of section \"%2\".")
                                          .arg(key.trimmed(), section.trimmed()),
                                      settingsPath_);
        return lastError_.ok();
    });
}

Status SettingsFile::remove(const QString& section, const QString& key) const {
    return update([&](IniDocument& doc) -> bool {
        // A missing key reports no change, so the file is neither created nor rewritten.
        if (!doc.hasKey(section, key))
            return false;
        doc.removeKey(section, key);
        return true;
    });
}

Status SettingsFile::eraseSection(const QString& section) const {
    return update([&](IniDocument& doc) -> bool {
        if (!doc.hasSection(section))
            return false;
        doc.removeSection(section);
        return true;
    });
}

Status SettingsFile::remember(Status status) const {
    lastError_ = status;
    return status;
}

Status SettingsFile::saveEdited(IniDocument& doc, bool changed) const {
    // Deleting what is not there must not create the file, nor fail when its folder is missing.
    if (!changed)
        return lastError_;
    if (!doc.decodedCleanly())
        return remember(Status::fail(
            QStringLiteral("The file holds bytes that are not readable text; it is left unchanged so that "
                           "nothing in it is lost."),
            settingsPath_));
    // A program folder copied without its settings folder must not lose every change the user makes.
    const QString folder = QFileInfo(settingsPath_).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return remember(
            Status::fail(QStringLiteral("The folder of the file could not be created."), settingsPath_));
    return remember(doc.save(settingsPath_));
}

} // namespace zk

#include "common/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zk {

namespace {

// Qt's file dialogs name the kinds of their entries ("Folder", "Drive") in a context the shipped Chinese
// translations do not hold yet, while the file dialog's own context has the same words translated: those are
// looked up there, so the dialog does not show "Folder" among Chinese texts.
class FileKindTranslator : public QTranslator {
public:
    FileKindTranslator(const QTranslator& qtBase, QObject* parent) : QTranslator(parent), qtBase_(qtBase) {}

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int n) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 && qstrcmp(context, "QFileSystemModel") != 0)
            return {};
        return qtBase_.translate("QFileDialog", sourceText, nullptr, n);
    }

private:
    const QTranslator& qtBase_;
};

} // namespace

bool installQtTranslations(LanguageFile language) {
    if (language == LanguageFile::English)
        return false;
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString name = language == LanguageFile::Simplified ? QStringLiteral("qtbase_zh_CN")
                                                              : QStringLiteral("qtbase_zh_TW");
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    // Installed first, so the full translation, installed last, is asked first.
    QCoreApplication::installTranslator(new FileKindTranslator(*translator, translator));
    return QCoreApplication::installTranslator(translator);
}

} // namespace zk

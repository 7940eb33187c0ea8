#pragma once

#include "base/Result.h"

#include <QObject>
#include <functional>

namespace zk {

class KeyRing;
class LanguageText;
class Scrambler;
class BundleExportDialog;
class MainWindow;

// Export bundles of the main window: the export command (file menu and note tree menu) with its dialog, and
// the import of a bundle chosen or dropped, under the selected note of the notes page.
class BundleSide : public QObject {
    Q_OBJECT

public:
    BundleSide(MainWindow& window, const LanguageText& language);

    // Tests fill the dialog instead of a user; returning false stands for Close.
    void setDialogAnswer(std::function<bool(BundleExportDialog&)> answer) { answer_ = std::move(answer); }

    // Exports on the notes page only; every failure is shown naming the bundle.
    void DaoChuBJku1Click();
    // Takes the bundle at `path` in under the selected note. Asks its password when it has one. An error
    // when nothing was imported; notes imported without a body are shown at the end.
    Status importBundle(const QString& path);

private:
    Scrambler scrambler() const;
    KeyRing noteKeys() const;
    void showProgress(int value, int maximum, const QString& status);

    MainWindow& window_;
    const LanguageText& language_;
    std::function<bool(BundleExportDialog&)> answer_;
    bool busy_ = false;
};

} // namespace zk

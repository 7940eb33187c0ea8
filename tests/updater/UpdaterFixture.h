#pragma once

#include "tests/support/TestFiles.h"
#include "tests/support/TextPrinting.h"
#include "updater/Signature.h"
#include "updater/UpdaterView.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

class QCoreApplication;

namespace zk::test {

QCoreApplication& updaterApp();

// One key pair for the whole test program, and a second one that stands for a stranger's key.
const signature::KeyPair& releaseKeys();
const signature::KeyPair& strangerKeys();

// A digest of every file and folder below `dir` (relative names and contents), to show that a refused
// update changed nothing.
QByteArray folderHash(const QString& dir);

// python3's HTTP server on 127.0.0.1, serving `dir` on a free port, for as long as the object lives.
class HttpServer {
public:
    explicit HttpServer(const QString& dir);
    ~HttpServer();
    bool running() const { return !base_.isEmpty(); }
    QString base() const { return base_; }

private:
    QProcess process_;
    QString base_;
};

// Records what the update steps show and answers questions from `answerYes`.
class RecordingView : public UpdaterView {
public:
    bool answerYes = true;
    bool shown = false;
    QString captionText = QStringLiteral("TesmarSoftUp");
    QStringList errors;
    QStringList questions;
    QString text;
    QString page;
    QString revealed;
    int lastUnpack = -1;
    int beeps = 0;

    void showOnTop() override { shown = true; }
    void setCaption(const QString& caption) override { captionText = caption; }
    QString caption() const override { return captionText; }
    void setDownloadProgress(qint64, qint64) override {}
    void setUnpackProgress(int percent) override { lastUnpack = percent; }
    void showPage(const QUrl& address) override { page = address.toString(); }
    void showText(const QString& shownText) override { text = shownText; }
    bool askYesNo(const QString& question, const QString& title) override {
        questions.append(title + QStringLiteral(": ") + question);
        return answerYes;
    }
    void showError(const QString& error) override { errors.append(error); }
    void revealFile(const QString& path) override { revealed = path; }
    void beep() override { ++beeps; }
};

} // namespace zk::test

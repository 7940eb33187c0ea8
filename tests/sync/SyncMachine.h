#pragma once

#include "DavServer.h"
#include "tests/cli/ZelkorRunner.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <map>
#include <memory>

namespace zk::test {

// One machine: a program folder of its own with the library password "pw".
class SyncMachine {
public:
    SyncMachine(QString name, QString server) : name_(std::move(name)), server_(std::move(server)) {}

    ZelkorHome home;

    QProcessEnvironment env(const QString& serverPassword = QString::fromLatin1(DavServer::kPassword)) const {
        QProcessEnvironment env = home.environment();
        env.insert(QStringLiteral("ZELKOR_PASSWORD"), QStringLiteral("pw"));
        env.insert(QStringLiteral("ZELKOR_SYNC_PASSWORD"), serverPassword);
        env.insert(QStringLiteral("ZELKOR_SYNC_MACHINE"), name_);
        return env;
    }
    QStringList syncArgs() const {
        return {QStringLiteral("sync"), QStringLiteral("--server"), server_, QStringLiteral("--user"),
                QString::fromLatin1(DavServer::kUser)};
    }
    ToolRun sync() const { return home.run(syncArgs(), {}, env()); }
    ToolRun run(const QStringList& args) const { return home.run(args, {}, env()); }
    QString add(const QString& caption) const { return run({QStringLiteral("add"), caption}).out.trimmed(); }
    QString tree() const { return run({QStringLiteral("tree")}).out; }
    QString body(const QString& id) const { return run({QStringLiteral("cat"), id}).out; }

    // Writes a one-paragraph body into note `id`, as the window would.
    void writeBody(const QString& id, const QString& text) const;
    // Hashes of the library's files; the library archive holds each machine's own password wrap, so its
    // notebooks are compared through `notebooks` instead.
    std::map<QString, QByteArray> files() const;

private:
    QString name_;
    QString server_;
};

void expectOk(const ToolRun& run);

// Two machines on the server at `url`: "desk" makes a library with two notes ("alpha caption" and "beta
// caption", with bodies), sets its password and syncs; "laptop" joins it.
struct SyncedPair {
    std::unique_ptr<SyncMachine> a;
    std::unique_ptr<SyncMachine> b;
    QString first;
    QString second;

    void start(const QString& url);
};

} // namespace zk::test

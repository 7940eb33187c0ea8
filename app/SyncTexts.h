#pragma once

#include "sync/ConnectionCheck.h"
#include "sync/SyncAccount.h"
#include "sync/SyncEngine.h"

#include <QString>

namespace zk {

class LanguageText;

// The sync's words in the user's language: the engine and the connection test describe in English, for the
// command-line tool and the log.
class SyncTexts {
public:
    explicit SyncTexts(const LanguageText& language) : language_(language) {}

    QString message(const char* key, const char* fallback) const;

    // What the address is missing; empty when it will do.
    QString address(sync::AddressProblem problem) const;
    // What a look at the sync folder found.
    QString connection(const sync::ConnectionCheck& check, const QString& server) const;
    // A completed sync, in one line.
    QString summary(const sync::SyncSummary& summary) const;

    // A step of the engine with how far it is (`total` 0: not known).
    struct Step {
        QString text;
        int done = 0;
        int total = 0;
    };
    Step step(const QString& engineLine) const;

private:
    const LanguageText& language_;
};

} // namespace zk

/*
 * Passes a note's selected text to the read-aloud companion over the copy-data channel. send
 * checks in order that there is text, that the companion's file exists and that the request fits
 * in one message. It then polls for the companion's server, starting the companion through the
 * shell now and then and pumping messages between looks. describe turns the failing outcomes into
 * a sentence for the user.
 */
#include "speech/handoff/SpeechHandoff.h"

#include "common/MessageText.h"
#include "common/PumpMessages.h"
#include "platform/CopyDataChannel.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

namespace zk {

SpeechHandoff::SpeechHandoff(Platform& platform, QString programDir)
    : platform_(platform), programDir_(std::move(programDir)) {}

QString SpeechHandoff::companionPath() const {
    return QDir(programDir_).filePath(QStringLiteral("Language/") + QLatin1String(companionFileName));
}

QString SpeechHandoff::requestText(Command command, const QString& text) {
    // The command number is padded to four decimal digits, so Speak with "你好" gives "0001你好",
    // which SpeechRequest::parse splits back into code 1 and the text.
    return QStringLiteral("%1").arg(static_cast<int>(command), 4, 10, QLatin1Char('0')) + text;
}

SpeechHandoff::Outcome SpeechHandoff::send(Command command, const QString& text) {
    if (text.isEmpty())
        return Outcome::NoText;
    const QString companion = companionPath();
    if (!QFileInfo(companion).isFile())
        return Outcome::NoCompanion;
    const QString request = requestText(command, text);
    // The limit is in UTF-8 bytes, not characters, so a Chinese character uses three of them; the
    // one extra byte counts a terminating zero.
    if (request.toUtf8().size() + 1 > static_cast<qsizetype>(CopyDataMaxBytes))
        return Outcome::TooLong;

    const QString server = QLatin1String(serverName);
    // With the defaults of 25 looks and restartEveryLooks of 5, starts happen at looks 0, 5, 10,
    // 15 and 20, so there are at most five starts.
    for (int look = 0; look < maxLooks_; ++look) {
        if (CopyDataChannel::isListening(server, platform_)) {
            // The companion takes the text before it answers; speaking goes on after the answer.
            return CopyDataChannel::sendCopyData(server, request, 5000, platform_) ? Outcome::Sent
                                                                                   : Outcome::NoAnswer;
        }
        // A copy started while another is still coming up ends at once on the companion's lock; starting
        // again now and then covers a first start that died.
        if (look % restartEveryLooks == 0 && platform_.openWithShell(companion, QStringLiteral("1")) <= 32)
            return Outcome::StartFailed;
        pumpMessages(lookMs_ / 10);
    }
    // Every look was used without the server appearing.
    return Outcome::NoAnswer;
}

// Sent, NoText and NoCompanion give an empty string, so callers have nothing to show for them.
QString SpeechHandoff::describe(Outcome outcome, const LanguageText* language) const {
    switch (outcome) {
    case Outcome::StartFailed:
        return messageText(language, "SpeechNoStart", QStringLiteral("朗读程序无法启动：%1"))
            .arg(companionPath());
    case Outcome::TooLong:
        return messageText(language, "SpeechTooLong",
                           QStringLiteral("选中的文字太长，无法一次交给朗读程序（最多 %1 KB）。请选短一些。"))
            .arg(CopyDataMaxBytes / 1024);
    case Outcome::NoAnswer:
        return messageText(language, "SpeechNoAnswer", QStringLiteral("朗读程序几秒内没有回应：%1"))
            .arg(companionPath());
    case Outcome::Sent:
    case Outcome::NoText:
    case Outcome::NoCompanion:
        break;
    }
    return {};
}

} // namespace zk

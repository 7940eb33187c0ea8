/*
 * Turns the sync engine's results, the connection test's verdicts and the engine's English
 * progress lines into messages in the user's language. Each message is looked up by a key, with a
 * built-in fallback text. step() reads one progress line at a time: a counted upload or download
 * line gives a text with its two numbers, a few known openings give fixed texts, and any other
 * line is passed on unchanged with no count.
 */
#include "app/SyncTexts.h"

#include "common/MessageText.h"

#include <QRegularExpression>

namespace zk {

// The fallbacks in this file are UTF-8 literals with non-ASCII characters, so they are decoded
// with fromUtf8 before messageText gets them with the key.
QString SyncTexts::message(const char* key, const char* fallback) const {
    return messageText(&language_, key, QString::fromUtf8(fallback));
}

QString SyncTexts::address(sync::AddressProblem problem) const {
    switch (problem) {
    // An empty string is the answer for an address without problems; the return after the switch
    // gives the same for any value not listed.
    case sync::AddressProblem::None:
        return {};
    case sync::AddressProblem::Invalid:
        return message("SyncAddrInvalid", "服务器地址无效：应当像 https://服务器/文件夹/ 这样。");
    case sync::AddressProblem::NotSecure:
        return message("SyncAddrInsecure", "服务器地址必须以 https:// 开头：用 http:// "
                                           "时，密码会以明文经过网络（只有本机的服务器可以用 http://）。");
    case sync::AddressProblem::CredentialsInAddress:
        return message("SyncAddrCreds", "请不要把用户名或密码写在地址里，而是填在下面的框中。");
    }
    return {};
}

QString SyncTexts::connection(const sync::ConnectionCheck& check, const QString& server) const {
    switch (check.verdict) {
    case sync::ConnectionVerdict::Reached:
        return message("SyncReached", "连接成功：服务器上的同步文件夹可以使用。");
    case sync::ConnectionVerdict::ReachedParent:
        return message("SyncReachedNew", "连接成功：服务器上还没有这个文件夹，第一次同步时会建立它。");
    case sync::ConnectionVerdict::WrongCredentials:
        return message("SyncWrongCreds", "服务器拒绝了这个用户名或密码。");
    case sync::ConnectionVerdict::Forbidden:
        return message("SyncForbidden", "服务器不允许这个用户使用这个文件夹。");
    case sync::ConnectionVerdict::MissingFolder:
        // Here %1 is the server address as the caller passes it; for ServerFault below it is the
        // HTTP status number from the check.
        return message("SyncNoFolder", "服务器上没有这个文件夹：%1。请检查地址，或先在服务器上建立它。")
            .arg(server);
    case sync::ConnectionVerdict::NoAnswer:
        return message("SyncNoAnswer", "服务器没有应答：%1。请检查地址和网络。").arg(server);
    case sync::ConnectionVerdict::NotWebDav:
        return message("SyncNotDav", "这个地址不是 WebDAV 文件夹：%1").arg(server);
    case sync::ConnectionVerdict::ServerFault:
        return message("SyncServerFault", "服务器出错（HTTP %1），请稍后再试。").arg(check.status);
    }
    return {};
}

QString SyncTexts::summary(const sync::SyncSummary& summary) const {
    QString line = message("SyncSummary", "下载 %1 个、上传 %2 个、合并 %3 个文件")
                       .arg(summary.downloaded)
                       .arg(summary.uploaded)
                       .arg(summary.merged);
    // The conflict part is added only when there are conflict copies. For example, 3 downloaded, 1
    // uploaded, 0 merged and 2 conflicts give the summary line with 3, 1 and 0, followed by the
    // conflict text with 2.
    if (!summary.conflicts.isEmpty()) {
        line += message("SyncSummaryConflicts", "，%1 个冲突副本").arg(summary.conflicts.size());
    }
    return line;
}

SyncTexts::Step SyncTexts::step(const QString& engineLine) const {
    // The pattern is static, so it is built once. It must match the whole line: "uploaded 3 of 10
    // files" gives the upload text with done 3 and total 10, while a line with any extra words
    // goes on to the prefix tests.
    static const QRegularExpression counted(QStringLiteral("^(uploaded|downloaded) (\\d+) of (\\d+) files$"));
    if (const QRegularExpressionMatch match = counted.match(engineLine); match.hasMatch()) {
        const int done = match.captured(2).toInt();
        const int total = match.captured(3).toInt();
        const QString text = match.captured(1) == QLatin1String("uploaded")
                                 ? message("SyncStepUp", "已上传 %1/%2 个文件")
                                 : message("SyncStepDown", "已下载 %1/%2 个文件");
        return {text.arg(done).arg(total), done, total};
    }
    if (engineLine.startsWith(QLatin1String("looking for changes"))) {
        // These steps carry no counts, so done and total stay 0, which the window shows as an
        // amount not known.
        return {message("SyncStepLook", "正在查找改动…")};
    }
    if (engineLine.startsWith(QLatin1String("applying changes"))) {
        return {message("SyncStepApply", "正在把改动写入本机…")};
    }
    if (engineLine.startsWith(QLatin1String("another machine synced"))) {
        return {message("SyncStepAgain", "另一台机器刚刚同步过，正在重新合并…")};
    }
    if (engineLine.startsWith(QLatin1String("waiting for another machine"))) {
        return {message("SyncStepLock", "另一台机器正在同步，等待中…")};
    }
    // A line the tests do not know is shown in the engine's own words.
    return {engineLine};
}

} // namespace zk

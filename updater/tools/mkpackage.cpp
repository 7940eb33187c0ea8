/*
 * Command-line tool for the publisher: keygen writes a new key pair, package builds a signed
 * package from a folder, and version writes the signed version file. Both package and version need
 * --key and --version and read the secret key file first. Each failure prints one line prefixed
 * "mkpackage: " to stderr and exits with 1.
 */
#include "updater/PackageBuilder.h"
#include "updater/Signature.h"
#include "updater/UpdateSettings.h"
#include "updater/VersionFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

namespace {

// Returns 1, so callers can end with return fail(...) as the exit status.
int fail(const QString& text) {
    QTextStream(stderr) << "mkpackage: " << text << Qt::endl;
    return 1;
}

int keygen(const QStringList& args) {
    // args holds the command word at index 0, so exactly two file names must follow it.
    if (args.size() != 3)
        return fail(QStringLiteral("usage: mkpackage keygen <secret-key-file> <public-key-file>"));
    // An existing secret key file stops the command before any key pair is made, so an existing
    // secret key is not replaced.
    if (QFile::exists(args.at(1)))
        return fail(args.at(1) + QStringLiteral(": a key file is already there; it is not overwritten."));
    const zk::signature::KeyPair pair = zk::signature::generateKeyPair();
    // The secret key file is written first and the public one after it; a failure in either ends
    // the command with that error's text.
    if (zk::Status s = zk::signature::writeKeyFile(args.at(1), pair.secretKey, true); !s)
        return fail(s.error().text());
    if (zk::Status s = zk::signature::writeKeyFile(args.at(2), pair.publicKey, false); !s)
        return fail(s.error().text());
    QTextStream(stdout) << pair.publicKey.toBase64() << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Makes signed update packages.\n"
        "  keygen <secret-key-file> <public-key-file>   a key pair for a release\n"
        "  package <folder> <out.sbg>                     a package of the folder (needs --key, --version)\n"
        "  version <out UPVer.ini>                        the version file (needs --key, --version)"));
    parser.addHelpOption();
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("The secret key file."),
                                       QStringLiteral("file"));
    const QCommandLineOption versionOption(
        QStringLiteral("version"), QStringLiteral("The version, e.g. V0.23."), QStringLiteral("text"));
    const QCommandLineOption descriptionOption(QStringLiteral("description"),
                                               QStringLiteral("A text file shown before a local install."),
                                               QStringLiteral("file"));
    const QCommandLineOption passwordOption(
        QStringLiteral("password"), QStringLiteral("The package password (default: the built-in one)."),
        QStringLiteral("text"), zk::UpdateSettings::defaultPackagePassword());
    const QCommandLineOption pageOption(QStringLiteral("page"),
                                        QStringLiteral("The description page address."),
                                        QStringLiteral("url"), zk::VersionFile::defaultPage());
    const QCommandLineOption sourceOption(QStringLiteral("source"),
                                          QStringLiteral("A package address (up to four, in order)."),
                                          QStringLiteral("url"));
    const QCommandLineOption daysOption(QStringLiteral("days"),
                                        QStringLiteral("Days the version file stays valid (default 30)."),
                                        QStringLiteral("n"), QStringLiteral("30"));
    parser.addOptions(
        {keyOption, versionOption, descriptionOption, passwordOption, pageOption, sourceOption, daysOption});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("keygen, package or version"));
    // process handles --help and unknown options itself and exits before the code below runs.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    const QString command = args.value(0);
    if (command == QLatin1String("keygen"))
        return keygen(args);
    // keygen is dispatched before the option checks because it needs neither --key nor --version.
    if (command != QLatin1String("package") && command != QLatin1String("version"))
        return fail(QStringLiteral("unknown command; see --help"));
    if (!parser.isSet(keyOption) || !parser.isSet(versionOption))
        return fail(QStringLiteral("--key and --version are needed"));
    const zk::Result<QByteArray> secret =
        zk::signature::readKeyFile(parser.value(keyOption), zk::signature::secretKeySize);
    if (!secret)
        return fail(secret.error().text());

    if (command == QLatin1String("package")) {
        if (args.size() != 3)
            return fail(QStringLiteral("usage: mkpackage package <folder> <out.sbg> --key K --version V"));
        zk::PackageRequest request;
        request.sourceDir = args.at(1);
        request.packagePath = args.at(2);
        request.version = parser.value(versionOption);
        request.password = parser.value(passwordOption);
        request.secretKey = secret.value();
        if (parser.isSet(descriptionOption)) {
            // The whole description file is read as UTF-8 and becomes the text shown before a
            // local install.
            QFile description(parser.value(descriptionOption));
            if (!description.open(QIODevice::ReadOnly))
                return fail(description.fileName() + QStringLiteral(": ") + description.errorString());
            request.description = QString::fromUtf8(description.readAll());
        }
        const zk::Status built = zk::buildPackage(request);
        return built ? 0 : fail(built.error().text());
    }

    if (args.size() != 2)
        return fail(
            QStringLiteral("usage: mkpackage version <out UPVer.ini> --key K --version V --source URL"));
    bool daysOk = false;
    const int days = parser.value(daysOption).toInt(&daysOk);
    // Zero, negative or non-numeric --days values are refused, so the expiry lies at least one day
    // after today.
    if (!daysOk || days < 1)
        return fail(QStringLiteral("--days must be a positive number"));
    zk::VersionFile file;
    file.version = parser.value(versionOption);
    file.page = parser.value(pageOption);
    // Only the first four --source values are kept, in the given order; writeSigned writes missing
    // ones as empty keys.
    file.sources = parser.values(sourceOption).mid(0, 4);
    // The expiry is counted from today's local date; readSigned compares it with the date the
    // updater is given.
    file.expires = QDate::currentDate().addDays(days);
    const zk::Status written = file.writeSigned(args.at(1), secret.value());
    return written ? 0 : fail(written.error().text());
}

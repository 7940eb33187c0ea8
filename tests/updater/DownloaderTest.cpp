/*
 * Tests Downloader on addresses and against a local HTTP server. It checks which URLs checkAddress
 * accepts, and that a 404 or a body over the byte limit leaves no target file while a small body
 * is written exactly as sent. It also checks that a redirect to plain HTTP on another host is
 * refused. Each test downloads into a file in its own temporary folder.
 */
#include "updater/Downloader.h"

#include "UpdaterFixture.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk {
namespace {

class DownloaderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // target is built from dir, which is declared before it and so is already set up when target
    // is initialised.
    QString target = dir.filePath(QStringLiteral("UPVer.ini"));

    void SetUp() override { test::updaterApp(); }
};

// Plain http is accepted only for the loopback address. A host that merely starts with localhost,
// other schemes, a file URL and a relative path are all refused.
TEST_F(DownloaderTest, OnlyHttpsOrTheLocalTestServerIsAllowed) {
    const struct {
        const char* address;
        bool allowed;
    } cases[] = {
        {"https://update.example.org/Up/ZR/JH/UPVer.Htm", true},
        {"http://127.0.0.1:8000/UPVer.Htm", true},
        {"http://update.example.org/UPVer.Htm", false},
        {"http://localhost.example.org/UPVer.Htm", false},
        {"ftp://update.example.org/UPVer.Htm", false},
        {"file:///etc/passwd", false},
        {"UPVer.Htm", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bool(Downloader::checkAddress(QUrl(QString::fromUtf8(c.address)))), c.allowed) << c.address;
}

TEST_F(DownloaderTest, WritesNothingWhenTheServerFailsOrSendsTooMuch) {
    test::writeBytes(dir.filePath(QStringLiteral("www/big.bin")), QByteArray(4096, 'x'));
    test::writeBytes(dir.filePath(QStringLiteral("www/small.txt")), "[Ver]\nVer=V0.23\n");
    test::HttpServer http(dir.filePath(QStringLiteral("www")));
    ASSERT_TRUE(http.running());
    Downloader downloader;
    // The limit lies between the two served files: big.bin has 4096 bytes and goes over it, while
    // small.txt has 16 bytes and stays under.
    downloader.setMaxBytes(1024);

    // On failure the error message carries the HTTP status, and the error path is the requested
    // address.
    const Status missing = downloader.download(QUrl(http.base() + QStringLiteral("/none.txt")), target);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, QStringLiteral("The server answered with status 404."));
    EXPECT_EQ(missing.error().path, http.base() + QStringLiteral("/none.txt"));
    EXPECT_FALSE(QFile::exists(target));

    EXPECT_FALSE(downloader.download(QUrl(http.base() + QStringLiteral("/big.bin")), target));
    EXPECT_FALSE(QFile::exists(target));

    ASSERT_TRUE(downloader.download(QUrl(http.base() + QStringLiteral("/small.txt")), target));
    EXPECT_EQ(test::readBytes(target), QByteArray("[Ver]\nVer=V0.23\n"));
}

TEST_F(DownloaderTest, ARedirectToPlainHttpElsewhereIsRefused) {
    // A hand-written server answers every request with a 302 to a plain-http host and then closes.
    // The first request goes to loopback, which checkAddress allows, so the refusal has to come
    // from checking the redirect.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        QTcpSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            socket->write("HTTP/1.1 302 Found\r\nLocation: http://update.example.org/UPVer.Htm\r\n"
                          "Content-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        });
    });
    Downloader downloader;
    const Status redirected = downloader.download(
        QUrl(QStringLiteral("http://127.0.0.1:%1/UPVer.Htm").arg(server.serverPort())), target);
    ASSERT_FALSE(redirected);
    EXPECT_TRUE(redirected.error().message.contains(QStringLiteral("not allowed")))
        << redirected.error().text().toStdString();
    EXPECT_FALSE(QFile::exists(target));
}

} // namespace
} // namespace zk

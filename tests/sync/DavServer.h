#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace zk::test {

// A real WebDAV server on 127.0.0.1 with its own configuration, user "zk" and password "dav-pw", serving a
// folder of its own: Apache httpd with mod_dav (honours If-Match and locks) or rclone (ignores If-Match).
class DavServer {
public:
    enum class Kind { Apache, Rclone };
    static constexpr const char* kUser = "zk";
    static constexpr const char* kPassword = "dav-pw";

    explicit DavServer(Kind kind);
    ~DavServer();

    // Empty when the server started; otherwise why not.
    const QString& problem() const { return problem_; }
    // The address of a folder "lib" on the server (not made yet).
    QString url() const;
    int port() const { return port_; }
    // Where the server keeps that folder's files on disk.
    QString storage() const;

private:
    Kind kind_;
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
    QString problem_;
};

} // namespace zk::test

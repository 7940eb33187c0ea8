#include "ZelkorRunner.h"

#include <QDeadlineTimer>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>
#include <vector>

namespace zk::test {
namespace {

constexpr int kPatience = 20000; // ms

// The real `zelkor` on a pseudo-terminal of its own, as a user at a terminal runs it. The test keeps the
// terminal's own end open too, so its settings can still be read after the program has ended.
class TerminalRun {
public:
    TerminalRun(const ZelkorHome& home, const QStringList& args) {
        std::vector<std::string> argv = {ZelkorHome::program().toStdString(), "--home",
                                         home.dir().toStdString()};
        for (const QString& arg : args) {
            argv.push_back(arg.toStdString());
        }
        std::vector<std::string> envp;
        for (const QString& entry : home.environment().toStringList()) {
            envp.push_back(entry.toStdString());
        }
        // Everything the child needs is made before fork(): after it, the child only calls exec.
        std::vector<char*> argp;
        for (std::string& arg : argv) {
            argp.push_back(arg.data());
        }
        argp.push_back(nullptr);
        std::vector<char*> envs;
        for (std::string& entry : envp) {
            envs.push_back(entry.data());
        }
        envs.push_back(nullptr);
        if (openpty(&master_, &terminal_, nullptr, nullptr, nullptr) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(master_);
            if (login_tty(terminal_) != 0) {
                _exit(126);
            }
            execve(argp[0], argp.data(), envs.data());
            _exit(127);
        }
    }

    ~TerminalRun() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (const int fd : {master_, terminal_}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }

    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    pid_t pid() const { return pid_; }

    // Reads what the program shows until `text` appears; false when it does not in time.
    bool waitFor(const QByteArray& text) {
        const QDeadlineTimer deadline(kPatience);
        while (!output_.contains(text) && !deadline.hasExpired()) {
            drain(50);
        }
        return output_.contains(text);
    }

    void type(const QByteArray& keys) {
        ASSERT_EQ(write(master_, keys.constData(), keys.size()), keys.size());
    }

    // The wait status once the program has ended, reading its output meanwhile.
    int finish() {
        const QDeadlineTimer deadline(kPatience);
        while (!status_ && !deadline.hasExpired()) {
            drain(20);
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = status;
            }
        }
        drain(0);
        EXPECT_TRUE(status_.has_value()) << "the program did not end: " << output_.toStdString();
        return status_.value_or(-1);
    }

    bool echoes() const {
        termios settings{};
        EXPECT_EQ(tcgetattr(terminal_, &settings), 0);
        return settings.c_lflag & ECHO;
    }

    const QByteArray& output() const { return output_; }

private:
    void drain(int waitMs) {
        pollfd readable{master_, POLLIN, 0};
        while (poll(&readable, 1, waitMs) > 0 && (readable.revents & POLLIN)) {
            char buffer[4096];
            const ssize_t got = read(master_, buffer, sizeof buffer);
            if (got <= 0) {
                return;
            }
            output_.append(buffer, got);
            waitMs = 0;
        }
    }

    int master_ = -1;
    int terminal_ = -1;
    pid_t pid_ = -1;
    std::optional<int> status_;
    QByteArray output_;
};

class CliTerminalTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(home.run({QStringLiteral("init")}).code, 0); }

    ZelkorHome home;
};

TEST_F(CliTerminalTest, PasswordsTypedAtATerminalAreNotShown) {
    {
        TerminalRun passwd(home, {QStringLiteral("passwd")});
        ASSERT_TRUE(passwd.waitFor("New library password: ")) << passwd.output().toStdString();
        EXPECT_FALSE(passwd.echoes());
        passwd.type("pw secret\n");
        ASSERT_TRUE(passwd.waitFor("Type it again: ")) << passwd.output().toStdString();
        passwd.type("pw secret\n");
        const int status = passwd.finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << passwd.output().toStdString();
        EXPECT_TRUE(passwd.output().contains("The library password is set."));
        EXPECT_FALSE(passwd.output().contains("secret")) << passwd.output().toStdString();
        EXPECT_TRUE(passwd.echoes());
    }
    {
        TerminalRun tree(home, {QStringLiteral("tree")});
        ASSERT_TRUE(tree.waitFor("Library password: ")) << tree.output().toStdString();
        tree.type("pw secret\n");
        const int status = tree.finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << tree.output().toStdString();
        EXPECT_FALSE(tree.output().contains("secret")) << tree.output().toStdString();
        EXPECT_TRUE(tree.echoes());
    }
    // From a pipe the line is read as before, without a prompt.
    const ToolRun piped = home.run({QStringLiteral("tree")}, "pw secret\n");
    EXPECT_EQ(piped.code, 0) << piped.err.toStdString();
    EXPECT_TRUE(piped.err.isEmpty()) << piped.err.toStdString();
    EXPECT_EQ(home.run({QStringLiteral("tree")}, "pw other\n").code, 1);
}

TEST_F(CliTerminalTest, EchoComesBackHoweverTheReadEnds) {
    struct Case {
        const char* name;
        QByteArray keys; // typed after part of a password
        int signal;      // sent instead, when not 0
        int endedBy;     // the signal that ends the program; 0: it exits with a failure
    };
    const QList<Case> cases = {
        {"Ctrl+C", "\x03", 0, SIGINT},
        {"termination", {}, SIGTERM, SIGTERM},
        {"hang-up", {}, SIGHUP, SIGHUP},
        {"end of input", "\n\x04", 0, 0},
    };
    for (const Case& c : cases) {
        TerminalRun passwd(home, {QStringLiteral("passwd")});
        ASSERT_TRUE(passwd.waitFor("New library password: ")) << c.name;
        passwd.type("half");
        passwd.type(c.keys);
        if (c.signal != 0) {
            QThread::msleep(200); // the typed part reaches the terminal first
            kill(passwd.pid(), c.signal);
        }
        const int status = passwd.finish();
        if (c.endedBy != 0) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.endedBy) << c.name << " " << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << c.name << " " << status;
        }
        EXPECT_TRUE(passwd.echoes()) << c.name;
        EXPECT_FALSE(passwd.output().contains("half")) << c.name << ": " << passwd.output().toStdString();
    }
    // Nothing was set on the way.
    const ToolRun tree = home.run({QStringLiteral("tree")});
    EXPECT_EQ(tree.code, 0) << tree.err.toStdString();
}

} // namespace
} // namespace zk::test

#include "DavServer.h"
#include "FaultProxy.h"
#include "SyncMachine.h"

#include <gtest/gtest.h>
#include <memory>

using namespace zk;
using namespace zk::test;

namespace {

// Which machine meets the fault: the one that downloads the other's changes (the fault comes before anything
// local may change) or the one whose own changes go up (the fault comes after the merge).
enum class Side { Download, Upload };

struct FaultCase {
    const char* name;
    Fault fault;
    Side side;
    // A part of the message the failed sync must give; empty: the sync must complete in spite of the fault.
    const char* message;
    bool rcloneOnly = false;
};

using K = Fault::Kind;
const QString kBlob = QStringLiteral("blobs/");
const QString kManifest = QStringLiteral("zelkor-sync.manifest");

const FaultCase kCases[] = {
    {"Put403", {"PUT", kBlob, K::Status, 403}, Side::Upload, "the server forbids it (HTTP 403)"},
    // The blob folder is made again once; a second 409 is named.
    {"Put409",
     {"PUT", kBlob, K::Status, 409, 2},
     Side::Upload,
     "the folder above it is missing on the server (HTTP 409)"},
    {"Put507", {"PUT", kBlob, K::Status, 507}, Side::Upload, "no space left (HTTP 507)"},
    {"ManifestPut500", {"PUT", kManifest, K::Status, 500}, Side::Upload, "the server failed (HTTP 500)"},
    {"ManifestPut423", {"PUT", kManifest, K::Status, 423}, Side::Upload, "holds it locked (HTTP 423)"},
    {"ManifestGet503", {"GET", kManifest, K::Status, 503}, Side::Download, "the server failed (HTTP 503)"},
    {"BlobGet403", {"GET", kBlob, K::Status, 403}, Side::Download, "Downloading"},
    {"BlobCutMidFile", {"GET", kBlob, K::CutBody}, Side::Download, "the connection was cut mid-transfer"},
    {"BlobWrongSize", {"GET", kBlob, K::ShortBody}, Side::Download, "authentication"},
    {"BlobStall", {"GET", kBlob, K::Stall}, Side::Download, "the server stopped answering for 30 seconds"},
    {"UploadCutEveryTime",
     {"PUT", kBlob, K::CutBody, 0, 5},
     Side::Upload,
     "Uploading a file: the connection"},
    // A blob gone (another machine's cleanup) or a manifest that changed meanwhile: merged and tried again.
    // An upload cut once is sent again.
    {"UploadCutOnce", {"PUT", kBlob, K::CutBody}, Side::Upload, ""},
    {"BlobGet404", {"GET", kBlob, K::Status, 404}, Side::Download, ""},
    {"ManifestPut412", {"PUT", kManifest, K::Status, 412}, Side::Upload, ""},
    {"ManifestStaleEtag", {"GET", kManifest, K::StaleEtag}, Side::Upload, ""},
    {"ManifestLocked423", {"LOCK", kManifest, K::Status, 423}, Side::Upload, "", true},
    // A server that loses the manifest for a moment must not make this machine delete its notes.
    {"ManifestGet404", {"GET", kManifest, K::Status, 404}, Side::Download, ""},
};

void PrintTo(const FaultCase& row, std::ostream* out) {
    *out << row.name;
}

class SyncFaultTest : public ::testing::TestWithParam<std::tuple<DavServer::Kind, FaultCase>>,
                      protected SyncedPair {
protected:
    void SetUp() override {
        const auto& [kind, row] = GetParam();
        if (row.rcloneOnly && kind != DavServer::Kind::Rclone) {
            GTEST_SKIP() << "only a server without conditional requests takes the lock path";
        }
        server = std::make_unique<DavServer>(kind);
        ASSERT_TRUE(server->problem().isEmpty()) << server->problem().toStdString();
        proxy = std::make_unique<FaultProxy>(server->port());
        start(proxy->url(server->url()));
    }

    std::unique_ptr<DavServer> server;
    std::unique_ptr<FaultProxy> proxy;
};

// Each fault gives a clear message (or is merged through), changes nothing here that was not verified, and
// the next sync completes with every edit of both machines.
TEST_P(SyncFaultTest, FaultIsNamedAndTheNextSyncCompletes) {
    const FaultCase& row = std::get<1>(GetParam());
    SyncMachine& faced = row.side == Side::Upload ? *a : *b;
    SyncMachine& other = row.side == Side::Upload ? *b : *a;
    faced.writeBody(first, QStringLiteral("alphaword from the faced side"));
    other.writeBody(second, QStringLiteral("betaword from the other side"));
    const QString added = other.add(QStringLiteral("delta caption"));
    expectOk(other.sync());

    const auto before = faced.files();
    const QString treeBefore = faced.tree();
    proxy->inject(row.fault);
    const ToolRun run = faced.sync();
    EXPECT_GT(proxy->played(), 0) << "the fault never met a request";
    if (*row.message == 0) {
        expectOk(run);
    } else {
        EXPECT_EQ(run.code, 1) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(row.message))) << run.err.toStdString();
        if (row.side == Side::Download) {
            EXPECT_EQ(faced.files(), before);
            EXPECT_EQ(faced.tree(), treeBefore);
        }
    }

    proxy->heal();
    expectOk(faced.sync());
    expectOk(other.sync());
    expectOk(faced.sync());
    EXPECT_EQ(a->tree(), b->tree());
    EXPECT_EQ(a->files(), b->files());
    EXPECT_TRUE(a->tree().contains(added));
    EXPECT_TRUE(b->body(first).contains(QStringLiteral("alphaword from the faced side")));
    EXPECT_TRUE(a->body(second).contains(QStringLiteral("betaword from the other side")));
    expectOk(a->run({QStringLiteral("check")}));
    expectOk(b->run({QStringLiteral("check")}));
}

// One conflict is one conflict copy and one version, however many rounds the sync that meets it needs and
// however often both machines sync after it.
class ConflictRoundsTest : public ::testing::TestWithParam<DavServer::Kind>, protected SyncedPair {
protected:
    void SetUp() override {
        server = std::make_unique<DavServer>(GetParam());
        ASSERT_TRUE(server->problem().isEmpty()) << server->problem().toStdString();
        proxy = std::make_unique<FaultProxy>(server->port());
        start(proxy->url(server->url()));
    }

    static int copiesIn(const QString& tree) {
        return static_cast<int>(tree.count(QStringLiteral("(conflict, ")));
    }

    std::unique_ptr<DavServer> server;
    std::unique_ptr<FaultProxy> proxy;
};

TEST_P(ConflictRoundsTest, RetriedRoundsKeepOneConflictCopy) {
    a->writeBody(first, QStringLiteral("alphaword desk side"));
    expectOk(a->sync());
    b->writeBody(first, QStringLiteral("alphaword laptop side"));
    // Every refused manifest write is another round of the same merge.
    proxy->inject({"PUT", kManifest, K::Status, 412, 3});
    const ToolRun merged = b->sync();
    expectOk(merged);
    EXPECT_EQ(proxy->played(), 3);
    EXPECT_EQ(merged.out.count(QStringLiteral("conflict copy: ")), 1) << merged.out.toStdString();
    EXPECT_EQ(copiesIn(b->tree()), 1) << b->tree().toStdString();

    for (int i = 0; i < 2; ++i) {
        expectOk(a->sync());
        expectOk(b->sync());
    }
    EXPECT_EQ(a->tree(), b->tree());
    EXPECT_EQ(a->files(), b->files());
    EXPECT_EQ(copiesIn(a->tree()), 1) << a->tree().toStdString();
    const QString history = b->run({QStringLiteral("history"), first}).out;
    EXPECT_EQ(history.count(QStringLiteral("conflict\talphaword desk side")), 1) << history.toStdString();
    expectOk(a->run({QStringLiteral("check")}));
    expectOk(b->run({QStringLiteral("check")}));
}

INSTANTIATE_TEST_SUITE_P(Servers, ConflictRoundsTest,
                         ::testing::Values(DavServer::Kind::Apache, DavServer::Kind::Rclone),
                         [](const auto& info) {
                             return std::string(info.param == DavServer::Kind::Apache ? "Apache" : "Rclone");
                         });

INSTANTIATE_TEST_SUITE_P(
    Faults, SyncFaultTest,
    ::testing::Combine(::testing::Values(DavServer::Kind::Apache, DavServer::Kind::Rclone),
                       ::testing::ValuesIn(kCases)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) == DavServer::Kind::Apache ? "Apache_" : "Rclone_") +
               std::get<1>(info.param).name;
    });

} // namespace

/*
 * Checks HTTP fetches against a server that the test itself runs: complete replies with their
 * progress, the cap on a reply's length, both time-outs, downloads into a file, and which
 * addresses are accepted. A fetch is a CHttpTask made by KeptGet or KeptDownload, and Wait() gives
 * its HttpResult. The flags ok, tooBig, timedOut and aborted tell how it ended, apart from the
 * HTTP status.
 */
#include "platform/Http.h"
#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// The temporary task lives until the end of the full expression, so it is still there while Wait()
// runs, and the result is returned by value.
HttpResult RunGet(const QString& url, const HttpOptions& options = {}) {
    return CHttpTask::KeptGet(url, options)->Wait();
}
} // namespace

TEST(Http, GetReturnsStatusAndBodyAndReportsGrowingProgressOnTheCallersThread) {
    LocalHttpServer server;
    const QByteArray body(200000, 'a');
    server.Set("/big", {200, body});
    server.Set("/gone", {404, "no such page"});

    std::unique_ptr<CHttpTask> task = CHttpTask::KeptGet(server.Base() + "big", {});
    QList<qint64> seen;
    qint64 total = 0;
    // Connected before Wait(), during which the reports come. The handler changes seen and total
    // without a lock, which is sound only because it runs on this thread.
    QObject::connect(task.get(), &CHttpTask::progress, [&](qint64 done, qint64 t) {
        seen << done;
        total = t;
    });
    const HttpResult ok = task->Wait();
    // The task goes before the result is looked at: an HttpResult must not depend on the task it
    // came from.
    task.reset();
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, body);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), body.size());
    EXPECT_EQ(total, body.size());
    // Equal neighbours pass, so progress may repeat a value but must not go back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    const HttpResult missing = RunGet(server.Base() + "gone");
    EXPECT_TRUE(missing.ok); // a complete reply, the caller judges the status
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, QByteArray("no such page"));
}

// A reply longer than the cap stops at it, as a failure, and what came up to the cap is kept:
// the news at exit shows a long page as far as it goes. A reply of the cap's length is whole.
TEST(Http, AReplyPastTheCapKeepsWhatCameUpToIt) {
    LocalHttpServer server;
    QByteArray body;
    // Running numbers instead of one repeated letter, so that a kept part taken from the wrong
    // place would differ from the body's beginning.
    for (int i = 0; body.size() < 300000; ++i)
        body += QByteArray::number(i) + ' ';
    server.Set("/long", {200, body});
    const struct {
        qint64 cap;
        bool whole;
    } cases[] = {{100000, false}, {1, false}, {body.size() - 1, false}, {body.size(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cap);
        HttpOptions capped;
        capped.maxBytes = c.cap;
        const HttpResult result = RunGet(server.Base() + "long", capped);
        EXPECT_EQ(result.ok, c.whole);
        EXPECT_EQ(result.tooBig, !c.whole);
        // The status came before the body was cut, so it is kept although the fetch counts as
        // failed.
        EXPECT_EQ(result.status, 200);
        EXPECT_EQ(result.body, body.left(c.cap));
    }
}

TEST(Http, AStalledTransferEndsAfterTheStallTimeoutAndAnOverallTimeoutHolds) {
    LocalHttpServer server;
    server.Set("/stall", {200, QByteArray(4000, 'b'), true});

    HttpOptions stall;
    stall.stallTimeoutMs = 1200;
    QElapsedTimer clock;
    clock.start();
    const HttpResult stalled = RunGet(server.Base() + "stall", stall);
    EXPECT_FALSE(stalled.ok);
    EXPECT_TRUE(stalled.timedOut);
    // Far above the 1200 ms set, to leave room for a slow machine while still showing that the
    // wait ended.
    EXPECT_LT(clock.elapsed(), 8000);

    HttpOptions overall;
    // Set to 0 so that the overall limit of 800 ms is what ends this fetch; timedOut alone would
    // not tell the two apart.
    overall.stallTimeoutMs = 0;
    overall.timeoutMs = 800;
    clock.restart();
    const HttpResult late = RunGet(server.Base() + "stall", overall);
    EXPECT_FALSE(late.ok);
    EXPECT_TRUE(late.timedOut);
    EXPECT_LT(clock.elapsed(), 8000);
}

TEST(Http, DownloadWritesTheFileAndAFailedOrCancelledOneLeavesNone) {
    TestSandbox sandbox;
    LocalHttpServer server;
    const QByteArray body = "PK\x03\x04 activity bytes";
    server.Set("/a.zkf", {200, body});
    server.Set("/stall.zkf", {200, QByteArray(100000, 'c'), true});

    const QString target = sandbox.TempFolder() + "/~zkdownload1.zkf";
    // Longer than the new body, 31 bytes against 19: a download that wrote over the old file
    // without emptying it would leave 12 stale bytes at the end.
    WriteFileBytes(target, "stale content of an earlier run");
    EXPECT_TRUE(CHttpTask::KeptDownload(server.Base() + "a.zkf", target, {})->Wait().ok);
    EXPECT_EQ(ReadFileBytes(target), body);

    const QString missing = sandbox.TempFolder() + "/~zkdownload2.zkf";
    const HttpResult notFound = CHttpTask::KeptDownload(server.Base() + "nothing.zkf", missing, {})->Wait();
    EXPECT_FALSE(notFound.ok);
    EXPECT_FALSE(QFile::exists(missing));

    const QString cancelled = sandbox.TempFolder() + "/~zkdownload3.zkf";
    const std::unique_ptr<CHttpTask> task =
        CHttpTask::KeptDownload(server.Base() + "stall.zkf", cancelled, {});
    CHttpTask* const running = task.get();
    // Cancels from inside the handler while Wait() is running, and only after bytes have arrived,
    // so the transfer is stopped midway. Passing the task as the context object ties the
    // connection to its lifetime.
    QObject::connect(running, &CHttpTask::progress, running, [running](qint64 done, qint64) {
        if (done > 0)
            running->Cancel();
    });
    const HttpResult stopped = task->Wait();
    EXPECT_FALSE(stopped.ok);
    EXPECT_TRUE(stopped.aborted);
    EXPECT_FALSE(QFile::exists(cancelled));
}

TEST(Http, OnlyHttpAndHttpsAddressesAreFetched) {
    const struct {
        const char* url;
        bool fetchable;
    } cases[] = {
        {"http://127.0.0.1/x", true}, {"https://example.org/a?b=c", true},
        {"HTTP://host/", true},       {"file:///etc/passwd", false},
        {"ftp://host/f", false},      {"no address", false},
        {"http:///nohost", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsFetchableUrl(QString::fromLatin1(c.url)), c.fetchable) << c.url;
    // The fetch itself has to refuse the address too, not only the check above; the empty body
    // shows that the local file was not read.
    const HttpResult refused = HttpGet(QStringLiteral("file:///etc/passwd"));
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.body.isEmpty());
}

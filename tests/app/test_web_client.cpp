/*
 * Runs the application's web GET and file upload against a recording HTTP server inside the test
 * process, and compares both the bytes that arrive and what the caller gets back. A test sets
 * replies by path, points app.m_webServiceBase at the server, makes the call and then reads
 * server.requests; the last test leaves the base empty instead. Message boxes are read from the
 * fixture's lists asked and types, and since these grow with each box, a step that counts boxes
 * clears asked first.
 */
#include "app/StartupTestSupport.h"
#include "services/TextHelpers.h"
#include "services/WebService.h"
#include "support/RecordingHttpServer.h"

#include <QElapsedTimer>
#include <QFile>

TEST_F(AppTest, AGetSendsTheHeaderBlockAndDecodesItsUtf8Reply) {
    TestSandbox sandbox;
    RecordingHttpServer server;
    // The literal is split after \x9F because a hex escape takes in each hex digit that follows
    // it, and the "e" of the word is one.
    server.Set("/commands/page.php", {200, "Gr\xC3\xBC\xC3\x9F"
                                           "e \xF0\x9F\x98\x80"});
    server.Set("/gone.php", {404, "error page"});
    CZephkoraApp app;
    app.m_webServiceBase = server.Base();

    QString text = "kept";
    ASSERT_TRUE(app.HttpGetText("commands/page.php?loc=eng", text, true));
    EXPECT_EQ(text, QString::fromUtf8("Grüße ") + QString::fromUcs4(U"\U0001F600"));
    ASSERT_EQ(server.requests.size(), 1);
    // The raw request is compared as a whole, so an added, missing or reordered header line fails
    // here.
    EXPECT_EQ(server.requests[0].raw, "GET /commands/page.php?loc=eng HTTP/1.1\r\n"
                                      "Host: " +
                                          server.Host().toLatin1() +
                                          "\r\n"
                                          "User-Agent: ZephkoraWeb\r\n"
                                          "Accept: */*\r\n"
                                          "Accept-Language: en-gb\r\n\r\n");

    // Without decoding the reply is read as the Windows code page.
    ASSERT_TRUE(app.HttpGetText("commands/page.php", text, false));
    // The reply holds the bytes C3 BC for the third letter. Read as Windows-1252, C3 alone is the
    // character U+00C3, so the text starts with three characters that UTF-8 decoding would not
    // give.
    EXPECT_EQ(text.left(3), QString::fromUtf8("Gr\u00C3"));

    // An error page is no reply; an upper-case scheme is a page under the base.
    text = "kept";
    // The marker "kept" shows that a failed call leaves the caller's string untouched.
    EXPECT_FALSE(app.HttpGetText("gone.php", text, true));
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(app.HttpGetText("HTTP://127.0.0.1/x", text, true));
    EXPECT_EQ(server.requests.last().target, "/HTTP://127.0.0.1/x");
    // A complete address is used as it is.
    EXPECT_TRUE(app.HttpGetText(server.Base() + "commands/page.php", text, true));
}

// The cap is inclusive: kMaxTextReply bytes arrive whole, while one byte more makes the call fail
// and hands over no shortened text.
TEST_F(AppTest, TextRepliesAreCappedAndRequestsTimeOut) {
    TestSandbox sandbox;
    RecordingHttpServer server;
    server.Set("/huge", {200, QByteArray(kMaxTextReply + 1, 'x')});
    server.Set("/fits", {200, QByteArray(kMaxTextReply, 'x')});
    server.Set("/silent", {200, "", true});
    CZephkoraApp app;
    app.m_webServiceBase = server.Base();
    QString text;
    EXPECT_FALSE(app.HttpGetText("huge", text, false));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(app.HttpGetText("fits", text, false));
    EXPECT_EQ(text.size(), kMaxTextReply);
    QElapsedTimer clock;
    clock.start();
    // It ends by the time-out it was given, not by the default one (10 s).
    EXPECT_FALSE(app.HttpGetText("silent", text = QString(), false, 1500));
    // The clock starts before the call, so waiting for the default limit would reach 10000 ms,
    // while the 1500 ms limit leaves 8.5 s of slack for a slow machine.
    EXPECT_LT(clock.elapsed(), 10000);
}

namespace {
// The file name is fixed because the expected multipart body below names report.zip.
QString WriteUpload(const QString& folder, const QByteArray& bytes) {
    const QString path = folder + "/report.zip";
    WriteFileBytes(path, bytes);
    return path;
}
} // namespace

TEST_F(AppTest, PostFileToWebSendsTheMultipartBodyByteForByte) {
    TestSandbox sandbox;
    RecordingHttpServer server;
    server.Set("/error_report.php", {200, "0"});
    CZephkoraApp app;
    app.m_webServiceBase = server.Base();
    QByteArray file;
    // The cast keeps the low byte of i * 7. As 7 is odd, 256 steps pass through every byte value,
    // so the file holds NUL, CR and LF and would show up a body handled as text.
    for (int i = 0; i < 10000; ++i)
        file += char(i * 7);
    const QString path = WriteUpload(sandbox.Path(), file);

    // The third argument has a space, "&" and "=" on purpose: they must arrive as %20, %26 and %3D
    // inside the path value, not as a further parameter x.
    ASSERT_TRUE(app.PostFileToWeb("error_report.php", path, "4711_26 03&x=y", true));
    EXPECT_TRUE(asked.isEmpty()); // "0" alone shows nothing
    ASSERT_EQ(server.requests.size(), 1);
    const RecordingHttpServer::Request& request = server.requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/error_report.php?path=4711_26%2003%26x%3Dy&size=10000");
    EXPECT_TRUE(request.head.contains("\r\nContent-Type: multipart/form-data; boundary=ZephkoraWeb\r\n"));
    EXPECT_FALSE(request.head.contains("Expect:"));
    // Each delimiter is the boundary from the Content-Type header with two dashes before it, and
    // the closing one has two more behind it. The file's bytes go in unescaped.
    const QByteArray expected = "--ZephkoraWeb\r\n"
                                "Content-Disposition: multipart/form-data; name=\"recordid\"\r\n\r\n"
                                "0\r\n"
                                "--ZephkoraWeb\r\n"
                                "Content-Disposition: multipart/form-data; name=\"trackdata\"; "
                                "filename=\"report.zip\"\r\n"
                                "Content-Type: application/zkf\r\n"
                                "Content-Transfer-Encoding: binary\r\n\r\n" +
                                file +
                                "\r\n--ZephkoraWeb\r\n"
                                "Content-Disposition: form-data; name=\"submitted\"\r\n\r\n"
                                "--ZephkoraWeb--\r\n";
    EXPECT_EQ(request.body, expected);
    // Content-Length counts the whole multipart body, whereas size=10000 in the address counts the
    // file alone.
    EXPECT_TRUE(request.head.contains("Content-Length: " + QByteArray::number(expected.size()) + "\r\n"));
}

// The first character of the reply is the verdict, "0" for accepted and "1" for refused, and the
// rest is text for the teacher. showReply false suppresses the text of an accepted upload.
TEST_F(AppTest, PostFileToWebReportsTheServicesAnswer) {
    TestSandbox sandbox;
    RecordingHttpServer server;
    CZephkoraApp app;
    app.m_webServiceBase = server.Base();
    const QString path = WriteUpload(sandbox.Path(), "data");
    const struct {
        int status;
        const char* reply;
        bool showReply;
        bool accepted;
        const char* box; // null: none
    } cases[] = {
        {200, "0Thank you", true, true, "\"Thank you\""},
        {200, "0Thank you", false, true, nullptr},
        {200, "0", true, true, nullptr},
        {200, "1Too big", true, false, "\r\n\r\n\"Too big\""},
    };
    for (const auto& c : cases) {
        server.Set("/commands/export.php", {c.status, c.reply});
        asked.clear();
        EXPECT_EQ(app.PostFileToWeb("commands/export.php?email=a@b", path, "p", c.showReply), c.accepted)
            << c.reply;
        // The page already has a query, so path and size are joined with "&", where a bare page
        // gets "?". The caller's own part, "a@b" included, goes out as given; size=4 is the length
        // of "data".
        EXPECT_EQ(server.requests.last().target, "/commands/export.php?email=a@b&path=p&size=4");
        if (!c.box) {
            EXPECT_TRUE(asked.isEmpty()) << c.reply;
            continue;
        }
        ASSERT_EQ(asked.size(), 1) << c.reply;
        if (c.accepted) {
            EXPECT_EQ(asked[0], c.box);
            EXPECT_EQ(types.last(), UINT(MB_ICONINFORMATION));
        } else {
            // A refusal puts text 145 before the quoted reply, so c.box holds only the part after
            // it.
            EXPECT_EQ(asked[0], GetText(145) + c.box);
            EXPECT_EQ(types.last(), UINT(MB_ICONEXCLAMATION));
        }
    }
    // A missing file sends nothing and says nothing.
    const int before = int(server.requests.size());
    asked.clear();
    EXPECT_FALSE(app.PostFileToWeb("error_report.php", sandbox.Path() + "/none.zip", "p", true));
    EXPECT_EQ(server.requests.size(), before);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(AppTest, PostFileToWebShowsTheServicesTextOnlyWhenItIsShortAndPrintable) {
    TestSandbox sandbox;
    RecordingHttpServer server;
    CZephkoraApp app;
    app.LoadLanguage();
    app.m_webServiceBase = server.Base();
    const QString path = WriteUpload(sandbox.Path(), "data");
    // The leading "1" makes this a refusal, so only the text behind it decides which box appears.
    QByteArray noise = "1";
    for (int i = 0; i < 1200; ++i)
        noise += char((i * 91 + 7) & 0xFF);
    const QByteArray page = "1<html><body>" + QByteArray(400, 'x') + "</body></html>";
    const QString failed = GetText(145) + "\r\n\r\n";
    // FC cannot start a UTF-8 character, so the fourth reply falls back to Windows-1252. A bare
    // "1" gives empty quotes, status 500 outweighs a leading "0", and the last reply, 1126401
    // bytes, is reported as too long.
    const struct {
        int status;
        QByteArray reply;
        QString box;
    } cases[] = {
        {200, noise, failed + GetText(kTextWebAnswerUnreadable)},
        {200, page, failed + GetText(kTextWebAnswerUnreadable)},
        {200, "1Le fichier est trop gros \xE2\x80\x94 d\xC3\xA9sol\xC3\xA9",
         failed + QString::fromUtf8("\"Le fichier est trop gros \xE2\x80\x94 d\xC3\xA9sol\xC3\xA9\"")},
        {200,
         "1Gr\xFC\xDF"
         "e",
         failed + QString::fromUtf8("\"Gr\xC3\xBC\xC3\x9F"
                                    "e\"")}, // Windows-1252
        {200, "1", failed + "\"\""},
        {500, "0but broken", failed + GetText(kTextWebAnswerError) + " (HTTP 500)"},
        {200, "1" + QByteArray(1100 * 1024, 'x'), failed + GetText(kTextWebAnswerTooLong)},
    };
    for (const auto& c : cases) {
        server.Set("/commands/export.php", {c.status, c.reply});
        asked.clear();
        EXPECT_FALSE(app.PostFileToWeb("commands/export.php?email=a@b", path, "p", true))
            << c.box.toStdString();
        ASSERT_EQ(asked.size(), 1) << c.box.toStdString();
        EXPECT_EQ(asked[0], c.box);
    }
}

TEST_F(AppTest, WithoutAServiceTheWebFeaturesSaySo) {
    TestSandbox sandbox;
    CZephkoraApp app;
    ASSERT_TRUE(app.m_webServiceBase.isEmpty());
    const QString path = WriteUpload(sandbox.Path(), "data");
    // showReply is false and the box still appears: that flag does not silence the missing
    // service.
    EXPECT_FALSE(app.PostFileToWeb("error_report.php", path, "p", false));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], GetText(kTextNoWebService));
    QString text;
    EXPECT_FALSE(app.HttpGetText("news.php", text, true));
}

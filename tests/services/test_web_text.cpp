/*
 * Checks the text conversions around the web service: address escaping, UTF-8 in both directions,
 * query strings, multipart uploads and the trimming of words, notes and file names. The UTF-8
 * decoder accepts malformed input by a fixed rule, so it is compared with a simple byte-by-byte
 * model over random mixtures and over large replies. The repair function is then held to the
 * result of decoding and encoding again, which ties the three UTF-8 functions together. The
 * remaining tests compare fixed inputs with exact outputs, including the cases at the length
 * limits.
 */
#include "services/WebText.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

namespace {
// Up to eleven pieces of UTF-8, well formed or not, picked at random: characters of one to four
// bytes, the service's separator and a tag, a byte-order mark, surrogates, overlong forms, leads
// without their followers, followers alone, bytes that are no UTF-8 at all.
QByteArray MixedUtf8Pieces(std::mt19937& random) {
    // Neighbouring pieces can combine: a lone C3 followed by a lone 80 makes a valid pair, and the
    // two surrogate pieces in turn make a split pair. The zero byte is built by count because a
    // string literal would end at it.
    static const QByteArray kPieces[] = {"a",
                                         "|",
                                         "<p>",
                                         "\xC3\xA9",
                                         "\xE2\x82\xAC",
                                         "\xF0\x9F\x98\x80",
                                         "\xEF\xBB\xBF",
                                         "\xED\xA0\x80",
                                         "\xED\xB0\x80",
                                         "\xC0\x80",
                                         "\xC1\xBC",
                                         "\xE0\x80\xAF",
                                         "\xF4\x90\x80\x80",
                                         "\xF8",
                                         "\xFF",
                                         "\x80",
                                         "\xBF",
                                         "\xC3",
                                         "\xE2\x82",
                                         "\xF0\x9F",
                                         QByteArray(1, 0),
                                         "\x7F"};
    QByteArray bytes;
    // Gives 0 to 11 pieces, so empty input is tried too.
    const int count = int(random() % 12);
    for (int i = 0; i < count; ++i)
        bytes += kPieces[random() % std::size(kPieces)];
    return bytes;
}
} // namespace

TEST(WebText, EscapeUrlEscapesEveryUtf8ByteButTheAddressCharacters) {
    // Colon, slash, dot, question mark, equals sign, ampersand and underscore stay as they are,
    // while percent, plus, hash, tilde and hyphen are escaped. A percent sign is escaped even in
    // text that is escaped already, so escaping twice changes the text.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a b", "a%20b"},
        {"line\nbreak", "line%0Abreak"},
        {"\xC3\xA9", "%C3%A9"},
        {"http://h/p.php?a=1&b_c=2", "http://h/p.php?a=1&b_c=2"},
        {"100%+#~-", "100%25%2B%23%7E%2D"},
    };
    for (const auto& c : cases) {
        QString text = QString::fromUtf8(c.in);
        EscapeUrl(text);
        EXPECT_EQ(text, QString::fromLatin1(c.out)) << c.in;
    }
}

TEST(WebText, Utf8EncodesAndDecodesWholeCharactersAndKeepsLoneBytes) {
    const struct {
        QString text;
        QByteArray bytes;
    } both[] = {
        {QStringLiteral("A"), "A"},
        {QString(QChar(0xE9)), "\xC3\xA9"},
        {QString::fromUcs4(U"\U0001F600"), "\xF0\x9F\x98\x80"},
        {QString(QChar(0x20AC)), "\xE2\x82\xAC"},
    };
    for (const auto& c : both) {
        EXPECT_EQ(EncodeUtf8(c.text), c.bytes) << c.text.toStdString();
        EXPECT_EQ(DecodeUtf8(c.bytes), c.text) << c.text.toStdString();
    }
    // A surrogate without its partner is no character: the replacement character is sent.
    EXPECT_EQ(EncodeUtf8(QString(QChar(0xD800))), QByteArray("\xEF\xBF\xBD"));
    // Only the lone surrogate is replaced; the character after it is kept.
    EXPECT_EQ(EncodeUtf8(QString(QChar(0xDC00)) + 'x'), QByteArray("\xEF\xBF\xBDx"));
    // A follower standing alone is the character of its value; a sequence cut short by the end
    // keeps its bytes as characters.
    EXPECT_EQ(DecodeUtf8("\xA9"), QString(QChar(0xA9)));
    // E2 calls for two followers and only one is left, so E2 and 82 each become a character of
    // their own value.
    EXPECT_EQ(DecodeUtf8("x\xE2\x82"), QStringLiteral("x") + QChar(0xE2) + QChar(0x82));
    EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98"), QString(QChar(0xF0)) + QChar(0x9F) + QChar(0x98));
}

// A reply is decoded in bulk, and reads as the rule above says a byte at a time, whether its
// UTF-8 is well formed or not: a byte-order mark, surrogates, overlong forms, leads without their
// followers, bytes that are no UTF-8 at all.
TEST(WebText, Utf8DecodingInBulkReadsAnyBytesAsTheRuleSays) {
    // The model that the real decoder is measured against. It picks the sequence length from the
    // lead byte alone and never checks that the followers are followers, so C3 followed by 'a'
    // (61) reads as the single character E1 and the 'a' is used up.
    const auto byRule = [](const QByteArray& bytes) {
        QString out;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const uchar lead = uchar(bytes[i]);
            const int followers = lead >= 240 ? 3 : lead >= 224 ? 2 : lead >= 192 ? 1 : 0;
            // All followers must lie inside the array. For F0 9F 98 at i = 0, 0 + 3 >= 3, so F0
            // stands alone and the loop goes on with 9F.
            if (followers == 0 || i + followers >= bytes.size()) {
                out += QChar(char16_t(lead));
                continue;
            }
            // Keeps the payload bits of the lead. Overlong forms are not refused: C1 BC gives 1 <<
            // 6 | 3C = 7C, the separator '|'.
            char32_t c = lead & (followers == 3 ? 0x07 : followers == 2 ? 0x0F : 0x1F);
            for (int k = 1; k <= followers; ++k)
                c = (c << 6) | (uchar(bytes[i + k]) & 0x3F);
            i += followers;
            // F4 90 80 80 comes to 110000, above the last code point, and gives the replacement
            // character. Surrogate values fall into the last branch and stay as single units.
            out += c > 0x10FFFF   ? QString(QChar(0xFFFD))
                   : c >= 0x10000 ? QString::fromUcs4(&c, 1)
                                  : QChar(char16_t(c));
        }
        return out;
    };
    // A fixed seed makes the same inputs come up in each run, so a failure can be repeated.
    std::mt19937 random(107);
    for (int round = 0; round < 5000; ++round) {
        const QByteArray bytes = MixedUtf8Pieces(random);
        ASSERT_EQ(DecodeUtf8(bytes), byRule(bytes)) << bytes.toHex().toStdString();
    }
    // The literal is split before the 'e' because a hex escape takes in every hex digit that
    // follows it.
    const QByteArray reply = QByteArray("400|300|<p>Gr\xC3\xBC\xC3\x9F"
                                        "e \xE2\x82\xAC</p>")
                                 .repeated(200000);
    EXPECT_EQ(DecodeUtf8(reply), byRule(reply));
    // A lead cut off at the very end must become one character without changing how the long text
    // before it is read.
    EXPECT_EQ(DecodeUtf8(reply + "\xC3"), byRule(reply + "\xC3"));
}

// A reply goes to a reader of UTF-8 as the program reads it: what DecodeUtf8 reads of any bytes,
// written back as well-formed UTF-8, the halves of a pair encoded apart joined into their
// character; well-formed bytes go as they are, not copied.
TEST(WebText, AnyBytesBecomeWellFormedUtf8AsTheyAreReadAndWellFormedOnesStayAsTheyAre) {
    std::mt19937 random(124);
    for (int round = 0; round < 20000; ++round) {
        const QByteArray bytes = MixedUtf8Pieces(random);
        const QByteArray written = WellFormedUtf8(bytes);
        ASSERT_EQ(written, EncodeUtf8(DecodeUtf8(bytes))) << bytes.toHex().toStdString();
        ASSERT_TRUE(QByteArrayView(written).isValidUtf8()) << bytes.toHex().toStdString();
    }
    // The two halves decode to D83D and DE00, which together are U+1F600, so six bytes become
    // four.
    EXPECT_EQ(WellFormedUtf8("\xED\xA0\xBD\xED\xB8\x80"), QByteArray("\xF0\x9F\x98\x80"));
    // The overlong C1 BC is read as '|' and written back as one byte, so a separator in that form
    // counts as a separator to the next reader too.
    EXPECT_EQ(WellFormedUtf8("9\xC1\xBC"
                             "9|"),
              QByteArray("9|9|"));
    const QByteArray reply = QByteArray("\xEF\xBB\xBF"
                                        "400|300|<p>Gr\xC3\xBC\xC3\x9F"
                                        "e \xE2\x82\xAC</p>")
                                 .repeated(100000);
    // Both sides are char pointers, so addresses are compared, not text: the result must share the
    // input's data. The byte-order marks in the reply do not count as malformed.
    EXPECT_EQ(WellFormedUtf8(reply).constData(), reply.constData());
}

TEST(WebText, HexIsLowerCaseWithoutLeadingZeros) {
    EXPECT_EQ(IntToHexString(255), "ff");
    EXPECT_EQ(IntToHexString(0), "0");
    EXPECT_EQ(IntToHexString(4096), "1000");
}

TEST(WebText, QueryValuesAreEncodedOneByOneInTheGivenOrder) {
    // The '&' and '=' inside the first value must be escaped, or they would read as the start of
    // another pw field.
    const QString query = EncodeQuery({{"user", "a&pw=x \xC3\xA9"}, {"pw", "p w"}, {"loc", "eng"}});
    EXPECT_EQ(query, "user=a%26pw%3Dx%20%C3%A9&pw=p%20w&loc=eng");
    // An address without a query gets '?', one that has a query gets '&'; an empty value keeps its
    // name and equals sign.
    EXPECT_EQ(AppendQuery("http://h/a.php", {{"q", ""}, {"install", "7"}}), "http://h/a.php?q=&install=7");
    EXPECT_EQ(AppendQuery("http://h/a.php?x=1", {{"path", "n"}}), "http://h/a.php?x=1&path=n");
}

TEST(WebText, MultipartLayoutCarriesOnlyTheBaseName) {
    // The head ends with the blank line after which the file's bytes follow, and the tail opens
    // with the line break that closes them. Each delimiter line is "--" plus the boundary named in
    // the content type, so the three must change together.
    EXPECT_EQ(MultipartHead("/tmp/zephkora-1/zktemp0/log.txt.zip"),
              QByteArray(
                  "--ZephkoraWeb\r\n"
                  "Content-Disposition: multipart/form-data; name=\"recordid\"\r\n\r\n"
                  "0\r\n"
                  "--ZephkoraWeb\r\n"
                  "Content-Disposition: multipart/form-data; name=\"trackdata\"; filename=\"log.txt.zip\"\r\n"
                  "Content-Type: application/zkf\r\n"
                  "Content-Transfer-Encoding: binary\r\n\r\n"));
    EXPECT_EQ(MultipartTail(), QByteArray("\r\n--ZephkoraWeb\r\n"
                                          "Content-Disposition: form-data; name=\"submitted\"\r\n\r\n"
                                          "--ZephkoraWeb--\r\n"));
    EXPECT_EQ(MultipartContentType(), "multipart/form-data; boundary=ZephkoraWeb");
}

TEST(WebText, UploadWordsAreWholeLowerCaseWordsKeptAtTheirLastPlace) {
    QStringList words;
    AddUploadWords(QStringLiteral("cat's big elephant ELEPHANT"), words);
    // Dropping the apostrophe makes "cat's" the four-letter "cats", which stays while "big" is
    // left out. The repeated word appears once, and each word is followed by a space.
    EXPECT_EQ(BuildUploadWordList(words, {}), "cats elephant ");

    words.clear();
    AddUploadWords(QString::fromUtf8("Ελλάδα, don't; naïve"), words);
    EXPECT_EQ(words, QStringList({QString::fromUtf8("ελλάδα"), "dont", QString::fromUtf8("naïve")}));

    words.clear();
    AddUploadWords(QStringLiteral("this that other"), words);
    // The second argument lists words to leave out.
    EXPECT_EQ(BuildUploadWordList(words, {"that", "this"}), "other ");

    QStringList many;
    for (int i = 0; i < 150; ++i)
        many << QStringLiteral("word%1").arg(i, 3, 10, QChar('0'));
    const QString list = BuildUploadWordList(many, {});
    // The first 100 of the 150 words are kept, word000 to word099. At 8 characters each with the
    // space they take 800, so the count is the limit that applies here, not the length.
    EXPECT_EQ(list.count(' '), 100);
    EXPECT_TRUE(list.endsWith("word099 "));

    QStringList longWords;
    for (int i = 0; i < 60; ++i)
        longWords << QString(30, QChar('a' + i % 26)) + QString::number(i);
    // Here the length limit applies: 60 words of 32 or 33 characters with the space would take
    // 1970. The cut falls inside a word.
    EXPECT_EQ(BuildUploadWordList(longWords, {}).size(), 1000);
}

TEST(WebText, NotesAreOneLineOfAtMost200Characters) {
    // Leading breaks vanish, a CR LF pair or a tab becomes one space, and the final break leaves a
    // space behind.
    EXPECT_EQ(BuildUploadNotes("\r\nfirst\r\nsecond\tthird\r\n"), "first second third ");
    // The dots come on top of the 200 characters, so a shortened text has 203.
    EXPECT_EQ(BuildUploadNotes(QString(250, 'n')), QString(200, 'n') + "...");
    EXPECT_EQ(ShortenUploadTitle(QString(201, 't')), QString(200, 't') + "...");
    EXPECT_EQ(ShortenUploadTitle(QString(200, 't')), QString(200, 't'));
}

// A separator or control character becomes an underscore, and a long name is cut at 100 with no
// mark. The name ".." gives an empty result, so callers must be ready for one, whereas "../etc"
// stays a usable single name once its slash is replaced.
TEST(WebText, SafeFileNamesLoseSeparatorsAndControls) {
    EXPECT_EQ(SafeFileName("Fractions 1/2"), "Fractions 1_2");
    EXPECT_EQ(SafeFileName("a\\b\nc"), "a_b_c");
    EXPECT_EQ(SafeFileName(QString(150, 'x')), QString(100, 'x'));
    EXPECT_EQ(SafeFileName(".."), "");
    EXPECT_EQ(SafeFileName(""), "");
    EXPECT_EQ(SafeFileName("../etc"), ".._etc");
}

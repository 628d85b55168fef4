/*
 * Decides which characters and link addresses from an outside page may be kept, and joins parts of
 * blocks and runs into a page. The character tests take whole code points, so a caller must join
 * surrogate pairs first. SafePageStreamReader applies both tests and the link check to what it
 * receives.
 */
#include "platform/SafePage.h"

#include <QChar>

bool IsCombiningCharacter(char32_t c) {
    if (c < 0x300)
        return false;
    if (QChar::isMark(c) || QChar::combiningClass(c) != 0)
        return true;
    // By category these are letters, symbols or format characters, so the mark test above misses
    // them.
    return c == 0x200C || c == 0x200D || (c >= 0x1100 && c <= 0x11FF) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xD7B0 && c <= 0xD7FF) || c == 0xFF9E || c == 0xFF9F || (c >= 0x1F3FB && c <= 0x1F3FF) ||
           (c >= 0xE0020 && c <= 0xE007F) || (c >= 0x0600 && c <= 0x0605) || c == 0x06DD || c == 0x070F ||
           c == 0x0890 || c == 0x0891 || c == 0x08E2 || c == 0x110BD || c == 0x110CD;
}

bool IsDroppedCharacter(char32_t c) {
    // The mask ignores the plane and the lowest bit, so it matches the last two code points of
    // every plane: 0x1FFFF & 0xFFFE gives 0xFFFE.
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE ||
           c == 0xFFFC || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QUrl SafeLinkTarget(const QUrl& link) {
    if (!link.isValid())
        return QUrl();
    const QString scheme = link.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !link.host().isEmpty())
        return link;
    if (scheme == QLatin1String("mailto")) {
        const QUrl address = link.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
        // Only addresses: a character a mail program might read as the start of a query or a
        // header ends nothing here, it refuses the link.
        const QString path = address.path(QUrl::FullyDecoded);
        if (path.isEmpty())
            return QUrl();
        for (QChar c : path)
            if (c == QChar('?') || c == QChar('&') || c.unicode() < 0x20 || c.unicode() == 0x7F)
                return QUrl();
        return address;
    }
    return QUrl();
}

void AppendSafeBlockPart(SafePage& page, const SafeBlock& block, bool continues) {
    // A part with no block before it starts one, so its text is not lost.
    if (continues && !page.blocks.isEmpty())
        page.blocks.back().runs.append(block.runs);
    else
        page.blocks.append(block);
}

void AppendSafeRuns(QList<SafeRun>& runs, const QList<SafeRun>& more) {
    qsizetype from = 0;
    if (!runs.isEmpty() && !more.isEmpty() && runs.back().SameLook(more.front())) {
        runs.back().text += more.front().text;
        from = 1;
    }
    // Skips the first run when its text has already gone into the last one.
    runs.append(more.sliced(from));
}

SafeRun SafePageCutMark() {
    return SafeRun{QString(QChar(safe_page::kWordBreak)) + QChar(0x2026), false, false, false, QUrl()};
}

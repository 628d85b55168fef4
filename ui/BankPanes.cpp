/*
 * Builds the search addresses for the three service panes. The text and image bank functions share
 * one helper and differ only in the page they name, while the activity search adds account values,
 * each behind its own check. The page path is simply joined to the base, so the base must already
 * end in a slash.
 */
#include "ui/BankPanes.h"

#include "platform/Clock.h"
#include "results/Student.h"
#include "services/TextHelpers.h"
#include "services/WebService.h"
#include "services/WebText.h"
#include "session/Chip.h"

#include <QDateTime>

namespace {
QString Search(const QString& base, const char* page, const QString& query, const QString& install,
               int release, const QString& language) {
    return AppendQuery(base + QLatin1String(page), {{QStringLiteral("q"), query},
                                                    {QStringLiteral("install"), install},
                                                    {QStringLiteral("rid"), IntToString(release)},
                                                    {QStringLiteral("loc"), language}});
}
} // namespace

QString TextBankSearchAddress(const QString& base, const QString& query, const QString& install, int release,
                              const QString& language) {
    return Search(base, "commands/textbank.php", query, install, release, language);
}

QString ImageBankSearchAddress(const QString& base, const QString& query, const QString& install, int release,
                               const QString& language) {
    return Search(base, "commands/images.php", query, install, release, language);
}

QString ActivitySearchAddress(const QString& base, const QString& query, const QString& email,
                              const QString& password, const QString& install, int release,
                              const QString& language) {
    // Built ahead of the values because both account checks take the full page address together
    // with the base.
    const QString page = base + QStringLiteral("commands/search3.php");
    WebQuery values{{QStringLiteral("q"), query}};
    if (MaySendUser(page, base))
        values.append({QStringLiteral("user"), email});
    values.append({QStringLiteral("install"), install});
    values.append({QStringLiteral("rid"), IntToString(release)});
    // A refused value drops its whole pair, not just its text: with neither allowed the order is
    // q, install, rid, loc.
    if (MaySendPassword(page, base))
        values.append({QStringLiteral("pw"), password});
    values.append({QStringLiteral("loc"), language});
    return AppendQuery(page, values);
}

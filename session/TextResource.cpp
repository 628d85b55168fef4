/*
 * Turns a chip's answer into a text-bank entry: the chip is first copied into a CChipAnswer, from
 * which one constructor derives the list text, tooltip and icon index.
 */
#include "session/TextResource.h"

#include "platform/Clock.h"
#include "results/Student.h"
#include "session/Chip.h"
#include "session/SessionHost.h"

#include <QDateTime>

CChipAnswer CChipAnswer::FromChip(const CChip& chip) {
    CChipAnswer answer;
    answer.id = chip.m_handset;
    answer.text = chip.m_text;
    // Without a pupil the name stays empty and the description leaves it out.
    if (const CStudent* pupil = chip.GetStudent())
        answer.thirdName = pupil->GetDisplayName();
    return answer;
}

CTextResource::CTextResource(const CChipAnswer& chip, int tag) : m_type(tag) {
    m_text = chip.text;
    QString lines = chip.text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("|"));
    m_displayText = lines;
    m_displayText.replace('_', ' ');
    // 35 characters stay whole; 36 become 34 plus the dots.
    if (m_displayText.size() > 35)
        m_displayText = m_displayText.left(34) + QLatin1String("...");
    m_iconIndex = chip.id + 23;
    // Built from the uncut lines, so the tooltip keeps underscores and full length.
    m_description = '"' + lines + QLatin1String("\" (");
    if (!chip.thirdName.isEmpty())
        m_description += chip.thirdName + QLatin1String(", ");
    m_description += Clock::Instance().LocalTime().toString(QStringLiteral("HH:mm:ss")) + ')';
}

CTextResource::CTextResource(const CChip& chip, tile* boundTile)
    : CTextResource(CChipAnswer::FromChip(chip), 0) {
    m_tile = boundTile;
}

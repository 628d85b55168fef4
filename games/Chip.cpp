#include "games/Chip.h"

QString CChip::GetNumberText() const {
    if (m_handset < 1 || m_handset > 250)
        return QStringLiteral("?");
    return QString::number(m_handset);
}

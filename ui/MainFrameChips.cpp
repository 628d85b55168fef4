// The handset chips in the frame composition of a page while a game runs on it.
//
// Each tick the chips take their step of motion and are laid out on their cells as the drawing
// will lay them out; every chip that will look different from what the frame picture holds has
// the squares it covered and covers now restored from the wall's buffer and presented. A chip
// that stays as it was drawn is marked (the chip's flag A) and the drawing leaves its pixels in
// place; a chip whose pixels a restored rectangle cuts into loses the mark and is drawn whole
// again, on a restored square, so that overlapping chips keep their order.

#include "ui/MainFrameHosts.h"

#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "session/SessionHost.h"
#include "ui/MainFrame.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Below this width the chips on the tiles and cells are laid out small (as the drawing does).
constexpr int kCompactWidth = 500;

int64_t Area(const CRect& r) {
    return r.IsRectEmpty() ? 0 : int64_t(r.Width()) * r.Height();
}

// The two rectangles of one change: their union when it is smaller than both together, else each.
void AddPair(QList<CRect>& list, const CRect& a, const CRect& b) {
    CRect u;
    u.UnionRect(a, b);
    if (Area(u) < Area(a) + Area(b)) {
        list.append(u);
    } else {
        list.append(a);
        list.append(b);
    }
}

CRect FromQRect(const QRect& r) {
    return r.isEmpty() ? CRect() : CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

bool Meets(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom && !a.IsRectEmpty() &&
           !b.IsRectEmpty();
}

// The square the chip covers when drawn: its place and size, grown by the bounce.
QRect ChipSquare(const CChip& chip) {
    const int margin = std::max(0, int(chip.m_bounceOffset));
    return QRect(chip.m_x - margin, chip.m_y - margin, chip.m_size + 2 * margin, chip.m_size + 2 * margin);
}

// Everything besides place and size that changes the chip's picture.
std::array<int32_t, 10> ChipLook(const CChip& chip, bool handsetMode, bool inGame) {
    const int fade = handsetMode ? (chip.IsOnWall() ? 1 : 0) : chip.m_fade;
    return {
        chip.m_colour, int32_t(chip.m_grab),  chip.m_bounceCountdown,   chip.GetDragMark(), chip.m_blocked,
        fade,          int32_t(chip.m_place), chip.m_changeCounters[2], chip.m_handset,     inGame ? 1 : 0};
}

// The frame is drawn with the chips: a game is shown in the main window.
bool DrawsChips(const CInteractive& session) {
    return session.GetCurrentGame() &&
           (session.IsMode(SessionMode::Paused) || session.IsMode(SessionMode::Running)) &&
           session.GetHost().HasMainWindow();
}

} // namespace

void CFrameDocumentHost::StepChips(CWall* wall, const CRect& wallRect, QList<CRect>& present,
                                   QList<CRect>& restore) {
    CInteractive* session = Session();
    if (!session)
        return;
    const int count = session->GetChipCount();
    // The chips' frame of motion, and the pinball run: a step that changed the run is passed to
    // the receiver, whose keypad handsets show it.
    for (int i = 0; i < count; ++i)
        session->GetChip(i)->StepMotion();

    const bool drawing = DrawsChips(*session);
    const CWallDrawContext page = PageContext();
    if (drawing && wall)
        wall->LayoutAllChips(wallRect, wallRect.Width() < kCompactWidth, page);
    // The pinball swing is drawn about the place the layout gave the chip.
    CInterface* receiver = session->GetCurrentReceiver();
    const QRect area(wallRect.left, wallRect.top, wallRect.Width(), wallRect.Height());
    for (int i = 0; i < count; ++i) {
        CChip* chip = session->GetChip(i);
        if (drawing && chip->m_pinballState == PinballState::Swinging)
            chip->m_targetX = chip->m_x;
        if (chip->StepPinball(*session, wall, area) && receiver)
            receiver->OnChipEvent(chip);
    }
    const bool handsetMode = session->IsMode(SessionMode::Paused);
    const bool inGame = wall && !page.desktopOverlay;
    const bool labels = !session->HasCursorKeys();

    // The totals on the tiles are copied over whatever lies beneath each frame: a chip under one
    // is drawn again each frame.
    std::vector<CRect> badges;
    if (drawing && wall && session->GetGameMode() == GameDisplay::Totals)
        for (tile* t : wall->Tiles())
            badges.push_back(t->GetBadgeRect());

    struct Shown {
        CChip* chip;
        CRect square;
    };
    std::vector<Shown> shown;
    shown.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        CChip* chip = session->GetChip(i);
        CChip::DrawnState& drawn = chip->m_drawn;

        // The name label: where it was drawn is restored, and a label still shown is drawn again.
        const CRect oldLabel = FromQRect(drawn.label);
        const CRect label = FromQRect(chip->m_labelRect);
        const bool labelShown = !label.IsRectEmpty();
        if (labelShown || oldLabel != label) {
            if (oldLabel.IsRectEmpty())
                present.append(label);
            else if (label.IsRectEmpty() || label == oldLabel)
                present.append(oldLabel);
            else
                AddPair(present, oldLabel, label);
            if (!oldLabel.IsRectEmpty())
                restore.append(oldLabel);
            if (labelShown && label != oldLabel)
                restore.append(label);
            drawn.label = chip->m_labelRect;
        }

        const bool onThisWall = session->ShowsChipOn(*chip, wall);
        if (!drawing || (!onThisWall && chip->m_highlight == 0)) {
            // Not drawn this frame: what the frame holds of it goes.
            if (drawn.set) {
                const CRect old = FromQRect(drawn.square);
                present.append(old);
                restore.append(old);
                drawn.set = false;
            }
            continue;
        }

        const QRect square = ChipSquare(*chip);
        const std::array<int32_t, 10> look = ChipLook(*chip, handsetMode, inGame);
        const CRect now = FromQRect(square);
        const bool changed = !drawn.set || drawn.square != square || drawn.look != look;
        const bool animated =
            chip->m_highlight != 0 || labelShown || (labels && chip->GetLabelCountdown() > 0);
        bool underBadge = false;
        for (const CRect& badge : badges)
            if (Meets(badge, now)) {
                underBadge = true;
                break;
            }
        if (changed && drawn.set) {
            const CRect old = FromQRect(drawn.square);
            AddPair(present, old, now);
            restore.append(old);
            if (old != now)
                restore.append(now);
        } else if (changed || animated) {
            present.append(now);
            restore.append(now);
        }
        drawn.set = true;
        drawn.square = square;
        drawn.look = look;
        chip->m_flagA = changed || animated || underBadge ? 0 : 1;
        shown.push_back({chip, now});
    }

    // A marked chip that a restored rectangle cuts into is restored and drawn whole, which may cut
    // into the next one.
    std::vector<CRect> frontier(restore.begin(), restore.end());
    while (!frontier.empty()) {
        std::vector<CRect> next;
        for (const Shown& s : shown) {
            if (!s.chip->m_flagA)
                continue;
            for (const CRect& r : frontier) {
                if (Meets(s.square, r)) {
                    s.chip->m_flagA = 0;
                    present.append(s.square);
                    restore.append(s.square);
                    next.push_back(s.square);
                    break;
                }
            }
        }
        frontier.swap(next);
    }
}

void CFrameDocumentHost::TouchChips(const QList<CRect>& present, bool full) {
    CInteractive* session = Session();
    if (!session)
        return;
    const int count = session->GetChipCount();
    for (int i = 0; i < count; ++i) {
        CChip* chip = session->GetChip(i);
        if (!chip->m_flagA || !chip->m_drawn.set)
            continue;
        if (full) {
            chip->m_flagA = 0;
            continue;
        }
        const CRect square = FromQRect(chip->m_drawn.square);
        for (const CRect& r : present) {
            if (Meets(square, r)) {
                chip->m_flagA = 0;
                break;
            }
        }
    }
}

void CFrameDocumentHost::DrawGame(QPainter& frame, const CRect& wallRect, CWall* wall,
                                  const CWallDrawContext& context) {
    if (CInteractive* session = Session())
        session->DrawGame(frame, wallRect, wall, context);
}

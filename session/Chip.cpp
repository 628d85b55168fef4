/*
 * Keeps the state of one chip through a game, moves it frame by frame and paints it. StepMotion
 * changes position, size and bounce, and Draw turns these into pixels, reusing a cached picture
 * while the values it was made for still match. The countdowns for the mode label, the blink and
 * the number's glow advance only inside drawing, so drawing also changes state. The pinball run is
 * a small state machine stepped once per frame, and it shares the bounce and glow fields with Hop.
 * Reset drops the team, so a team has to be set after it.
 */
#include "session/Chip.h"

#include "platform/Clock.h"
#include "results/Record.h"
#include "results/Student.h"
#include "services/AppServices.h"
#include "services/TextHelpers.h"
#include "session/Interactive.h"
#include "wall/Wall.h"

#include <QFont>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {
void PlayEffect(int number, int volume, int pan, int frequency) {
    CAppServices::Instance().PlaySound(number, volume, pan, frequency);
}

// A chip without a session counts as one chip, so the limit of 40 never holds back its bounce or
// arc.
int ChipCount(const CInteractive* session) {
    return session ? session->GetChipCount() : 1;
}

// The dark chip of team 6 writes its number and draws its frames in white.
constexpr int kDarkTeam = 6;

// The pinball swing lasts at most this long; its power is the time swung.
constexpr uint32_t kLongestSwingMs = 9000;
// The run moves one cell every this many steps.
constexpr int kStepsPerCell = 20;

// Three characters get a smaller font so that they fit the square: a side of 27 gives 12 pixels
// for "123" but 18 for "12". The lower limit of 1 is there because Qt refuses a pixel size of 0.
QFont NumberFont(int side, int characters) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(std::max(1, characters >= 3 ? side * 4 / 9 : side * 2 / 3));
    return font;
}
} // namespace

CChip::CChip() {
    Reset();
}

// Reset must run first: it sets the team to -1 and would undo SetColour.
CChip::CChip(int id, int team) {
    Reset();
    SetColour(team);
    m_handset = id;
    m_valueC = -1;
}

CChip::~CChip() = default;

// m_session is kept, while m_wall is let go without being deleted. The team becomes -1, but the
// colours and brushes keep their old values until SetColour is called.
void CChip::Reset() {
    // Identity, binding and what the receivers keep of the handset (address, firmware, session)
    // stay: they belong to the handset, not to a game.
    m_flagA = 0;
    m_blocked = 0;
    m_flagB = 1;
    m_valueA = 0;
    m_textPositions[0] = m_textPositions[1] = 0;
    m_valueB = 0;
    m_teamActive = 0;
    m_spinning = 0;
    m_resetMarker = 0;
    m_screenWord = 255;
    m_valueC = -1;
    m_textA.clear();
    m_valueD = m_valueE = m_valueF = 0;
    m_textB.clear();
    m_screenState = 0;
    m_screenDirty = 1;
    ClearGameCounters();
    ClearTileArrays();
    m_pinballCounter = 0;
    m_pinballState = PinballState::None;
    m_text.clear();
    m_modeLabelCountdown = 0;
    m_valueI = 0;
    m_changeBlink = 0;
    m_textMode = TextEntryMode::SentenceCase;
    m_wall = nullptr;
    m_quizValues[0] = m_quizValues[1] = 0;
    m_startTick = 0;
    m_selectedAnswer = 0;
    std::fill(std::begin(m_quizExtra), std::end(m_quizExtra), 0);
    // A new vector rather than a fill, so the length is 40 again whatever it was before.
    m_itemChoices = QVector<int32_t>(kChoiceSlots, -1);
    m_choiceIndex = -1;
    m_active = 1;
    m_startFlag = 1;
    m_x = m_y = 0;
    m_targetX = m_targetY = 0;
    m_stackX = m_stackY = 0;
    m_choice = -1;
    m_followUp[0] = m_followUp[1] = -1;
    m_bounceOffset = 0;
    m_bounceSpeed = 0;
    m_moving = 0;
    m_size = 0;
    m_targetSize = 0;
    m_columnSize = kColumnSize;
    m_highlight = 0;
    m_column = -1;
    m_row = -1;
    m_fade = 0;
    m_colour = -1;
    m_grab = TileHold::None;
    m_holdState = TileHold::None;
    std::fill(std::begin(m_digits), std::end(m_digits), 0);
    m_labelRect = QRect();
    m_sequence = 1;
    std::fill(std::begin(m_changeCounters), std::end(m_changeCounters), 0);
    m_bounceCountdown = 0;
    m_statusSymbol = 0;
    m_place = ChipPlace::Waiting;
    m_receiverValues[0] = m_receiverValues[1] = 0;
    m_digitTick = 0;
    // The change counters were zeroed above, so after a reset the third one reads 1.
    Touch();
}

// The stored 14 is returned and leaves 15; the stored 15 is returned and leaves 1. The mask is
// applied before the comparison with 15, which is why 255 leads to 0 and not to 1.
int CChip::NextSequenceNumber() {
    const int number = m_sequence & 0xFF;
    int next = (number + 1) & 0xFF;
    if (next > 15)
        next = 1;
    m_sequence = next;
    return number;
}

// No Touch is needed here, because the team is one of the picture's keys. A team outside 0..7 gets
// the light grey body of team 7, but its light colour comes from the formula: 255 - 30 / 3 = 245.
void CChip::SetColour(int team) {
    m_colour = team;
    int r = 225, g = 225, b = 225;
    static constexpr int kBodies[8][3] = {{255, 90, 90}, {255, 255, 90}, {90, 255, 90}, {90, 255, 255},
                                          {90, 90, 255}, {255, 90, 255}, {60, 60, 60},  {225, 225, 225}};
    if (team >= 0 && team < 8) {
        r = kBodies[team][0];
        g = kBodies[team][1];
        b = kBodies[team][2];
    }
    m_bodyColour = QColor(r, g, b);
    // The general rule moves each channel two thirds of the way to white: team 0 with (255, 90,
    // 90) gets (255, 200, 200). For the dark team it would give 190, so a fixed 110 keeps the
    // square dark behind the white number.
    if (team == 6)
        m_lightColour = QColor(110, 110, 110);
    else if (team == 7)
        m_lightColour = QColor(255, 255, 255);
    else
        m_lightColour = QColor(255 - (255 - r) / 3, 255 - (255 - g) / 3, 255 - (255 - b) / 3);
    m_shadowBrush = QBrush(QColor(0, 0, 0, 64));
    // The quarter-opaque body colour is what Draw fills a faded chip with.
    m_bodyBrush = QBrush(QColor(r, g, b, 64));
    m_lightBrush = QBrush(m_lightColour);
}

void CChip::SetRadioAddress(uint32_t address) {
    m_radioAddress = address;
    // The student is marked as modified only when the address differs, so a receiver repeating the
    // same address causes no change to the record.
    if (m_student && m_student->m_handsetAddress != address) {
        m_student->m_handsetAddress = address;
        m_student->SetModified();
    }
}

int CChip::GetStudentId() const {
    return m_student ? m_student->m_id : 0;
}

QString CChip::GetNumberText() const {
    if (m_handset < 1 || m_handset > 250)
        return QStringLiteral("?");
    return QString::number(m_handset);
}

void CChip::SetAnswerValue(int cell, int value) {
    if (cell < 0 || cell >= CWall::kCellCount)
        return;
    // The vector grows on demand, and the cells skipped read 0: storing cell 5 in an empty vector
    // makes six entries, the first five 0.
    if (cell >= m_answerValues.size())
        m_answerValues.resize(cell + 1, 0);
    m_answerValues[cell] = value;
}

void CChip::SetItemChoice(int item, int option) {
    if (item < 0 || item >= kChoiceSlots)
        return;
    // Applies only if the list was shortened from outside, as it starts with all its slots; the
    // added items read as not chosen.
    if (item >= m_itemChoices.size())
        m_itemChoices.resize(item + 1, -1);
    m_itemChoices[item] = option;
}

void CChip::SetChoice(int choice) {
    m_choice = choice;
    m_choiceTick = GetTickCount();
    m_followUp[0] = m_followUp[1] = -1;
}

TileAnswer CChip::GetTileAnswerState(int index) const {
    return index >= 0 && index < kTileSlots ? m_tileAnswerStates[size_t(index)] : TileAnswer::Open;
}

void CChip::SetTileAnswerState(int index, TileAnswer value) {
    if (index >= 0 && index < kTileSlots)
        m_tileAnswerStates[size_t(index)] = value;
}

bool CChip::IsTileAnswered(int index) const {
    return index >= 0 && index < kTileSlots && m_tileAnswered[size_t(index)] != 0;
}

void CChip::SetTileAnswered(int index, bool answered) {
    if (index >= 0 && index < kTileSlots)
        m_tileAnswered[size_t(index)] = answered ? 1 : 0;
}

int CChip::GetLettersTyped(int index) const {
    return index >= 0 && index < kTileSlots ? m_lettersTyped[size_t(index)] : 0;
}

void CChip::SetLettersTyped(int index, int count) {
    if (index >= 0 && index < kTileSlots)
        m_lettersTyped[size_t(index)] = count;
}

void CChip::ClearTileArrays() {
    m_tileAnswerStates.fill(TileAnswer::Open);
    m_tileAnswered.fill(0);
    m_lettersTyped.fill(0);
}

// --- typed numbers ---

void CChip::AddDigit(int digit) {
    // The digits shift towards the hundreds: 1, 2, 3 are kept as 3, 2, 1 and read as 123. A fourth
    // digit 4 pushes out the 1 and leaves 234.
    const uint32_t now = GetTickCount();
    const bool cursorKeys = m_session && m_session->HasCursorKeys();
    // Unsigned difference: safe across the tick count's wrap.
    if (!cursorKeys && now - m_digitTick > 5000u)
        std::fill(std::begin(m_digits), std::end(m_digits), 0);
    m_digits[2] = m_digits[1];
    m_digits[1] = m_digits[0];
    m_digits[0] = digit;
    m_digitTick = now;
}

int CChip::TakeNumber() {
    const uint32_t now = GetTickCount();
    // Below 5001 means up to and including 5000 ms, the same limit as in AddDigit. Here it also
    // applies to handsets with cursor keys, whose digits AddDigit does not clear by time.
    const int number = now - m_digitTick < 5001u ? m_digits[2] * 100 + m_digits[1] * 10 + m_digits[0] : 0;
    std::fill(std::begin(m_digits), std::end(m_digits), 0);
    return number;
}

// Ends a running mode label and blink. A caller that wants the new mode's label shown must set the
// countdown after this call.
void CChip::SetTextEntryMode(TextEntryMode mode) {
    m_modeLabelCountdown = 0;
    m_changeBlink = 0;
    m_textMode = mode;
}

// --- motion ---

void CChip::StepMotion() {
    const int oldX = m_x, oldY = m_y, oldSize = m_size;
    // A damped spring: the offset follows the speed, and the speed is pulled back by 3 percent of
    // the offset and then loses 5 percent. From rest with speed 1, the first frame gives offset 1
    // and speed 0.97 * 0.95 = 0.9215.
    m_bounceOffset += m_bounceSpeed;
    m_bounceSpeed = (m_bounceSpeed - m_bounceOffset * 0.03) * 0.95;

    if (m_spinning) {
        const double h = m_targetX / 2.0;
        // Only a target x of 0 fails this test, which keeps the division by h * h below from
        // dividing by zero.
        if ((h > 0 && h < m_targetX) || (h < 0 && h > m_targetX)) {
            const double d = h - m_x;
            // A parabola over x that peaks at 36 halfway and is 16 at x = 0 and at the target.
            // With a target of 400, x = 100 gives 36 - 10000 * 20 / 40000 = 31.
            m_targetSize = int(36 - d * d * 20 / (h * h));
        }
    }

    const int celebration = m_session ? m_session->GetCelebration() : 0;
    // Turns the target about the middle of the wall area by the celebration value times 14.4
    // degrees. The turned target is stored, so the turns of successive frames add up. The chip is
    // put right on it, so the block below finds no distance left and clears m_moving and
    // m_spinning again.
    if (celebration != 0) {
        const CRect& area = m_session->GetWallArea();
        const double cx = area.Width() / 2.0, cy = area.Height() / 2.0;
        const double angle = 2 * celebration * 3.14159 / 25;
        const double dx = m_targetX - cx, dy = m_targetY - cy;
        m_targetX = int(cx + dx * std::cos(angle) - dy * std::sin(angle));
        m_targetY = int(cy + dx * std::sin(angle) + dy * std::cos(angle));
        m_x = m_targetX;
        m_y = m_targetY;
        m_moving = 1;
    }

    // The size follows its target by one pixel a frame, so a jump of the target shows as gradual
    // growth.
    if (m_size < m_targetSize)
        ++m_size;
    else if (m_size > m_targetSize)
        --m_size;

    if (m_moving) {
        const double dx = m_targetX - m_x, dy = m_targetY - m_y;
        const double d = std::sqrt(dx * dx + dy * dy);
        // Within 2 pixels the chip snaps to the target; this is also what ends the arc.
        if (d < 2) {
            m_x = m_targetX;
            m_y = m_targetY;
            m_moving = 0;
            m_spinning = 0;
        } else {
            // The speed is 20 pixels a frame up to 80 chips and rises with their number: 120 chips
            // give 30. Limiting the step to the distance avoids overshooting. With dx 30, dy 40
            // and speed 20, the chip moves by 12 and 16.
            const double v = std::max(20.0, ChipCount(m_session) / 4.0);
            const double step = std::min(d, v);
            m_x += int(std::lround(dx * step / d));
            m_y += int(std::lround(dy * step / d));
        }
    }
    // The bounce is not compared here, so a chip that only bounces is not marked as moved.
    if (m_x != oldX || m_y != oldY || m_size != oldSize)
        m_moved = 1;
}

void CChip::Hop(bool withGlow) {
    // Many chips bouncing at once would keep the wall redrawing.
    if (ChipCount(m_session) > 40 || m_bounceSpeed > 0.025)
        return;
    // Only a chip that is still growing is refused above; one already shrinking has a negative
    // speed and may be started again. The glow's countdown is run down by DrawPicture.
    m_bounceSpeed = 1;
    if (withGlow)
        m_bounceCountdown = 50;
}

// Without a session there is no layout to ask, so only the place changes and the targets stay as
// they were.
void CChip::JumpToStack() {
    if (m_session)
        MoveOffWall(*m_session, m_wall, ChipPlace::Stacked);
    else
        m_place = ChipPlace::Stacked;
    PlayEffect(8, -1500, 0, 22050);
    if (ChipCount(m_session) <= 40) {
        m_spinning = 1;
        m_bounceSpeed = 0.5;
        m_highlight = 200;
    }
}

void CChip::PlayMoveSound(CWall* wall, int sound, int volume) const {
    const int columns = wall ? std::max(1, wall->GetColumnCount()) : 1;
    // On 10 columns, column 0 gives -2500 and column 9 gives 2000. The wall's column count is
    // raised to at least 1 because it divides here.
    const int pan = (m_column - columns / 2) * 5000 / columns;
    // Twelve rows make an octave: row 0 plays at 22050 and row 12 at 11025.
    const int frequency = int(22050 * std::pow(2.0, -m_row / 12.0));
    PlayEffect(sound, volume, pan, frequency);
}

// --- own pages ---

void CChip::GoToPreviousPage(CInteractive& session) {
    const QList<CWall*>* pages = session.GetPageList();
    if (!pages)
        return;
    const qsizetype at = pages->indexOf(m_wall);
    // A page that is not in the list has index -1 and is handled like the first one: nothing
    // happens, and the selected answer is kept because the return comes before it is cleared.
    if (at < 0 || at - 1 < 0)
        return;
    SetPage(pages->at(at - 1));
    m_selectedAnswer = 0;
    m_quizExtra[0] = 0;
}

void CChip::GoToNextPage(CInteractive& session) {
    const QList<CWall*>* pages = session.GetPageList();
    if (!pages)
        return;
    const qsizetype at = pages->indexOf(m_wall);
    // On the last page the chip stays where it is and keeps its selected answer.
    if (at < 0 || at + 1 >= pages->size())
        return;
    SetPage(pages->at(at + 1));
    m_selectedAnswer = 0;
    m_quizExtra[0] = 0;
}

void CChip::GoToFirstOpenPage(CInteractive& session) {
    const QList<CWall*>* pages = session.GetPageList();
    if (!pages || pages->isEmpty())
        return;
    // The last page is the fallback when the loop finds nothing open. Without a student no answer
    // can be looked up, so the loop stops at the first page; a null entry in the list also ends
    // the search and becomes the page.
    CWall* open = pages->last();
    for (CWall* page : *pages)
        if (!page || !m_student || GetRecordEntryAnswer(*page, m_student->m_id) == -1) {
            open = page;
            break;
        }
    SetPage(open);
    m_selectedAnswer = 0;
    m_quizExtra[0] = 0;
}

// --- drawing ---

void CChip::Touch() {
    // The key is set to -1 because Draw returns before comparing keys when the side is 0 or less,
    // so no side can match it.
    ++m_changeCounters[2];
    // The size key no longer matches: the next drawing makes the picture anew.
    m_pictureKeys[4] = -1;
}

void CChip::Draw(QPainter& g, int x, int y, int size, bool inGame) {
    // Truncated towards zero, so a bounce of less than one pixel either way leaves the drawn
    // square unchanged.
    const int o = int(m_bounceOffset);
    const bool cursorKeys = m_session && m_session->HasCursorKeys();
    if (cursorKeys || m_modeLabelCountdown < 1) {
        m_labelRect = QRect();
    } else {
        // Counted per drawing, not by time: a chip that is not drawn keeps its label waiting.
        --m_modeLabelCountdown;
        // The label names the way of typing the handset's text entry just changed to.
        QString text = m_student ? m_student->GetDisplayName() : QString();
        if (m_textMode == TextEntryMode::SentenceCase)
            text = GetText(1769);
        else if (m_textMode == TextEntryMode::Numeric)
            text = GetText(1770);
        else if (m_textMode == TextEntryMode::PredictiveSentence)
            text = GetText(1768);
        DrawLabelText(g, x, y, size, 250, inGame, text);
    }

    // The bounce widens both sides while the corner moves by the same amount, so the centre stays
    // put: size 16 with offset 3 gives 22. A negative offset can shrink the square to nothing,
    // hence the check.
    const int side = size + 2 * o;
    if (side <= 0)
        return;
    const int pen = size >= 24 && inGame ? 2 : 1;
    const QString number = GetNumberText();

    // A faded chip bypasses the cached picture and shows no grab frame and no cross. Its blink and
    // glow stand still meanwhile, as only DrawPicture advances them.
    if (m_fade != 0 && inGame) {
        g.save();
        const QRect box(x - o + 1, y - o + 1, side - 2, side - 2);
        g.fillRect(box, m_bodyBrush);
        g.setPen(QPen(QColor(0, 0, 0, 40), 1));
        g.setBrush(Qt::NoBrush);
        g.drawRect(box.adjusted(0, 0, -1, -1));
        g.setFont(NumberFont(side, int(number.size())));
        g.drawText(QRect(x - o, y - o, side, side), Qt::AlignCenter, number);
        g.restore();
        return;
    }

    const QPaintDevice* device = g.device();
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
    // The handset number, m_blocked, the place and inGame are not among the keys. A change to one
    // of these shows only after Touch or once another key changes.
    if (m_pictureKeys[0] != m_colour || m_pictureKeys[1] != int32_t(m_grab) ||
        m_pictureKeys[2] != m_bounceCountdown || m_pictureKeys[3] != m_changeBlink ||
        m_pictureKeys[4] != side || m_pictureRatio != ratio) {
        DrawPicture(side, pen, inGame, ratio);
    }
    g.drawImage(QPoint(x - o, y - o), m_picture);
}

void CChip::DrawPicture(int side, int pen, bool inGame, qreal ratio) {
    // Rounded up so that the image covers the whole square: side 21 at ratio 1.25 needs 26.25 and
    // gets 27 pixels.
    const int pixels = std::max(1, int(std::ceil(side * ratio)));
    if (m_picture.width() != pixels || m_pictureRatio != ratio)
        m_picture = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is opened, so that everything below can be drawn in units of side
    // instead of image pixels.
    m_picture.setDevicePixelRatio(ratio);
    m_picture.fill(Qt::transparent);
    // The keys are those the picture was asked for; the glow and the blink move on below, so the
    // next frame draws again while they run.
    m_pictureKeys[0] = m_colour;
    m_pictureKeys[1] = int32_t(m_grab);
    m_pictureKeys[2] = m_bounceCountdown;
    m_pictureKeys[3] = m_changeBlink;
    m_pictureKeys[4] = side;
    m_pictureKeys[5] = 0;
    m_pictureRatio = ratio;

    const bool dark = m_colour == kDarkTeam;
    QPainter p(&m_picture);
    const QRectF square(0, 0, side, side);
    // The gradient runs at 70 degrees (clockwise from the x axis) from the light to the body
    // colour across the whole square.
    const double angle = 70 * 3.14159265358979 / 180;
    const double ux = std::cos(angle), uy = std::sin(angle);
    // Half the square's extent along the gradient's direction, so two opposite corners get exactly
    // the end colours. For side 20 it is (6.84 + 18.79) / 2, about 12.8.
    const double reach = (std::abs(ux) * side + std::abs(uy) * side) / 2;
    const QPointF middle(side / 2.0, side / 2.0);
    QLinearGradient gradient(middle - QPointF(ux * reach, uy * reach),
                             middle + QPointF(ux * reach, uy * reach));
    gradient.setColorAt(0, m_lightColour);
    gradient.setColorAt(1, m_bodyColour);
    p.fillRect(square, gradient);

    p.setBrush(Qt::NoBrush);
    // Fades 1, 2 and 3 give 63, 127 and 191. A faded chip gets this far only outside a game, since
    // Draw paints it directly otherwise.
    const int outlineAlpha = m_fade == 0 ? 255 : ((m_fade * 64 - 1) % 256 + 256) % 256;
    p.setPen(QPen(QColor(0, 0, 0, outlineAlpha), pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(QRectF(pen - 1, pen - 1, side - pen, side - pen));

    if (IsOnWall() && inGame && (m_grab != TileHold::None || m_changeBlink != 0)) {
        bool shown = true;
        if (m_changeBlink != 0) {
            // Starting from 1, the frame is hidden for 1 to 4, shown for 5 to 9, hidden for 10 to
            // 14, shown for 15 to 19 and hidden for 20 to 24. Then the counter wraps to 0, which
            // ends the blink. It does not advance while the chip is off the wall.
            shown = (m_changeBlink / 5) % 2 == 1;
            m_changeBlink = (m_changeBlink + 1) % 25;
        }
        if (shown) {
            const int frame = side - 2 * pen - 4;
            p.setPen(QPen(dark ? Qt::white : Qt::black, pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p.drawRect(QRectF(pen + 2, pen + 2, frame, frame));
        }
    }

    if (m_handset != 0 && side >= 4) {
        QColor colour = dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
        if (m_bounceCountdown > 0 && IsOnWall()) {
            // Lowered before use, so a start of 50 is drawn as 49. On a light chip the number runs
            // from near white (240, 240, 245) through blue (0, 0, 125) at 25 to black; on the dark
            // one it runs from near black through light blue to white.
            --m_bounceCountdown;
            const int n = m_bounceCountdown;
            const int m = std::max(0, 2 * n - 50);
            if (dark)
                colour = QColor((255 - 5 * n) & 0xFF, (255 - 5 * n) & 0xFF, (255 - 5 * m) & 0xFF);
            else
                colour = QColor((5 * m) & 0xFF, (5 * m) & 0xFF, (5 * n) & 0xFF);
        }
        const QString number = GetNumberText();
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(NumberFont(side, int(number.size())));
        p.setPen(colour);
        p.drawText(QRect(0, 0, side, side), Qt::AlignCenter, number);
    }

    if (m_blocked) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0, 0, 0, 90), 2));
        p.drawLine(QPointF(0, 0), QPointF(side, side));
        p.drawLine(QPointF(side, 0), QPointF(0, side));
    }
}

void CChip::DrawLabel(QPainter& g, int x, int y, int size, int width, bool inGame) {
    DrawLabelText(g, x, y, size, width, inGame, m_student ? m_student->GetDisplayName() : QString());
}

void CChip::DrawLabelText(QPainter& g, int x, int y, int size, int width, bool inGame, const QString& text) {
    Q_UNUSED(width);
    // The mode label passes through here too, so a chip whose student has no name shows neither.
    // The empty rectangle tells that no label is drawn.
    if (!m_student || m_student->GetDisplayName().isEmpty() || text.isEmpty()) {
        m_labelRect = QRect();
        return;
    }
    const int o = int(m_bounceOffset);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(std::max(1, size * 2 / 3));
    g.save();
    g.setFont(font);
    const int boxWidth = g.fontMetrics().horizontalAdvance(text) + 4;
    int left = x + size + o + 1;
    // The stack stands at the right, so the label goes to the left of the chip. With x 500, size
    // 16, no bounce and a box 40 wide, left becomes 517 - 58 = 459, which leaves the same
    // one-pixel gap as on the right side.
    if (IsStacked() && inGame)
        left -= size + boxWidth + 2 * o + 2;
    const QRect box(left, y, boxWidth, size - 1);
    g.fillRect(box, m_lightBrush);
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(Qt::NoBrush);
    g.drawRect(box.adjusted(0, 0, -1, -1));
    m_labelRect = box.adjusted(-1, -1, 1, 1);
    g.drawText(box.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    g.restore();
}

// Uses neither the team colour nor the cached picture, so it leaves the chip's drawing state
// untouched.
void CChip::DrawPlain(QPainter& g, int x, int y, int size) const {
    g.save();
    g.setPen(QPen(QColor(200, 200, 210), 1));
    g.setBrush(Qt::NoBrush);
    g.drawRect(QRect(x, y, size - 1, size - 1));
    if (m_handset != 0) {
        const QString number = GetNumberText();
        g.setFont(NumberFont(size, int(number.size())));
        g.setPen(size > 19 ? QColor(150, 150, 160) : QColor(50, 50, 60));
        g.drawText(QRect(x, y, size, size), Qt::AlignCenter, number);
    }
    g.restore();
}

// ---- the joypad games' moves and the pinball run ----

void CChip::RecordLastMove() {
    const int column = IsOnWall() ? m_column : -1;
    const int row = IsOnWall() ? m_row : -1;
    // Compared before the new cell is stored. Off the wall the cell counts as -1, -1, so leaving
    // the wall is a change, but staying off it is not.
    m_lastMoveChanged = column != m_lastMoveColumn || row != m_lastMoveRow ? 1 : 0;
    m_lastMoveColumn = column;
    m_lastMoveRow = row;
    m_lastMoveTick = GetTickCount();
    // Written directly instead of through SetChoice, so the tick and the two follow-up values of
    // the last choice remain.
    m_choice = -1;
}

bool CChip::StepPinball(CInteractive& session, CWall* wall, const QRect&) {
    if (m_pinballState == PinballState::Swinging && !IsOnWall()) {
        // Sent home while swinging (the game stopped, the teacher dragged it): no run follows.
        m_pinballState = PinballState::None;
        return true;
    }
    if (m_pinballState == PinballState::Swinging) {
        // The width of the swing grows with time, t / 500 pixels, up to 18 at the 9000 ms limit.
        // It is added to the target, which itself stays fixed, so the chip keeps swinging about
        // its cell.
        const uint32_t t = std::min(GetTickCount() - m_startTick, kLongestSwingMs);
        // The chip swings ever wider about its cell.
        m_x = m_targetX + int(double(t) * std::sin(double(t) / 20.0) / 500.0);
        m_moved = 1;
        m_statusSymbol = m_statusSymbol > 999 ? 1020 + m_statusSymbol % 2 : 1020;
        // One step for each 10 ms swung, so the full 9000 ms gives 900 steps, enough for 45 cells.
        // The handset is updated only when this number changes.
        const int counter = int(t / 10);
        const bool changed = counter != m_pinballCounter;
        m_pinballCounter = counter;
        return changed;
    }
    if (m_pinballState != PinballState::Right && m_pinballState != PinballState::Left)
        return false;
    if (!wall || !IsOnWall() || m_column < 0 || m_row < 0) {
        // The chip left the grid (the teacher dragged it away): the run is over.
        m_pinballState = PinballState::None;
        return true;
    }
    bool changed = false;
    // A launch without any swing has no run to make: it lands at once.
    if (m_pinballCounter > 0 && m_pinballCounter % kStepsPerCell == 0) {
        const int lastColumn = wall->GetColumnCount() - 1;
        const int lastRow = wall->GetRowCount() - 1;
        int column = m_column;
        int row = m_row;
        // At an edge the run turns round and drops one row in the same column: with 10 columns,
        // (9, 2) leads to (9, 3) heading left. On the bottom row there is nowhere to drop, so it
        // steps back one column instead.
        if (m_pinballState == PinballState::Right) {
            if (column >= lastColumn) {
                m_pinballState = PinballState::Left;
                PlayEffect(1, -1000, 1000, 22050);
                if (row >= lastRow)
                    column = std::max(0, column - 1);
                else
                    ++row;
            } else {
                ++column;
            }
        } else {
            if (column <= 0) {
                m_pinballState = PinballState::Right;
                PlayEffect(1, -1000, -1000, 22050);
                if (row >= lastRow)
                    column = std::min(lastColumn, column + 1);
                else
                    ++row;
            } else {
                --column;
            }
        }
        // On the bottom row of a one-column wall the cell stays the same and no move is made. The
        // result of MoveTo is not read, so a refused move still uses up its share of the run.
        if (column != m_column || row != m_row)
            MoveTo(session, wall, column, row, false);
        m_statusSymbol = 10;
        changed = true;
    }
    // Lowered after the move test, so a count of 40 moves at once and again at 20, two cells in
    // all; the remainder of a count such as 45 only delays the first move.
    if (m_pinballCounter > 0)
        --m_pinballCounter;
    if (m_pinballCounter <= 0) {
        m_pinballCounter = 0;
        m_pinballState = PinballState::None;
        // Reads the cell after the last move. Landing on a tile gives a strong bounce with glow
        // and a louder, higher sound; landing on an empty cell starts with a negative speed, so
        // the chip shrinks first.
        if (wall->GetTileAt(m_column, m_row)) {
            m_bounceSpeed = 1.5;
            m_bounceCountdown = 50;
            PlayEffect(20, 0, 0, 44100);
        } else {
            m_bounceSpeed = -0.5;
            PlayEffect(20, -1000, 0, 22050);
        }
        m_statusSymbol = -10;
        changed = true;
    }
    return changed;
}

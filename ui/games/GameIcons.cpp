/*
 * Draws the game icons and the start button's picture with vector shapes, so no image files are
 * loaded. MakeStrip paints one icon per entry of kGameTypes side by side in a single pixmap: a
 * plate in the family's colour, the motif from DrawMotif and, for private types, a padlock. The
 * strip and the start picture are made at their first use and kept; GameIcon cuts single icons
 * from the strip. The position of an icon comes from GameTypeIndex, so drawing and cutting must
 * use the same index and size.
 */
#include "ui/games/GameIcons.h"

#include "document/GameType.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The families' colours: polls, text games, answer games, joypad games, movement games, quizzes,
// opinions, matches, ranks.
const QColor kPoll(52, 120, 200);
const QColor kText(40, 150, 110);
const QColor kAnswer(215, 120, 30);
const QColor kJoypad(130, 70, 180);
const QColor kMove(200, 60, 90);
const QColor kQuiz(30, 150, 170);
const QColor kOpinion(160, 130, 30);
const QColor kMatch(90, 110, 140);
const QColor kRank(190, 150, 20);

// Public and private variants share a colour and differ only by the padlock.
QColor FamilyColour(GameType type) {
    switch (type) {
    case GameType::PublicPoll:
    case GameType::PrivatePoll:
        return kPoll;
    case GameType::Text:
    case GameType::Number:
        return kText;
    case GameType::Answer:
        return kAnswer;
    case GameType::Joypad:
    case GameType::JoypadAnswer:
    case GameType::JoypadGrab:
    case GameType::JoypadText:
        return kJoypad;
    case GameType::Jump:
    case GameType::Pinball:
        return kMove;
    case GameType::SelfPaced:
    case GameType::PublicQuiz:
    case GameType::PrivateQuiz:
        return kQuiz;
    case GameType::PublicOpinion:
    case GameType::PrivateOpinion:
        return kOpinion;
    case GameType::PublicMatch:
    case GameType::PrivateMatch:
        return kMatch;
    // The rank types have no case of their own and get their colour here, as would any type not
    // listed above.
    default:
        return kRank;
    }
}

bool IsPrivateType(GameType type) {
    return type == GameType::PrivatePoll || type == GameType::PrivateQuiz ||
           type == GameType::PrivateOpinion || type == GameType::PrivateMatch ||
           type == GameType::PrivateRank;
}

// A centred word in a box of the icon.
void Word(QPainter& g, const QRectF& box, const QString& text, int pixelSize, bool bold = true) {
    // Only the font is set here; the text takes the painter's current pen, so callers must choose
    // a pen first, as DrawMotif starts with none.
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    g.setFont(font);
    g.drawText(box, Qt::AlignCenter, text);
}

// A joypad's cross of arrows about (cx, cy).
void Cross(QPainter& g, qreal cx, qreal cy, qreal arm) {
    // The bars are 0.7 of the arm wide: an arm of 20 gives two bars of 40 by 14 crossing at the
    // centre.
    const qreal w = arm * 0.7;
    QPainterPath path;
    path.addRect(cx - w / 2, cy - arm, w, 2 * arm);
    path.addRect(cx - arm, cy - w / 2, 2 * arm, w);
    // A path fills by the odd-even rule by default, which would leave a hole where the bars
    // overlap; simplified() merges them into one outline.
    g.fillPath(path.simplified(), Qt::white);
}

// The padlock of the private variants, bottom right.
void Padlock(QPainter& g) {
    g.setPen(QPen(QColor(40, 40, 40), 2.5));
    g.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, so this is the upper half of the circle. Its ends lie
    // at y = 47, the top of the body drawn next.
    g.drawArc(QRectF(48, 41, 12, 12), 0, 180 * 16);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(250, 210, 60));
    g.drawRoundedRect(QRectF(45, 47, 18, 14), 2, 2);
    g.setBrush(QColor(40, 40, 40));
    g.drawEllipse(QRectF(52, 51, 4, 4));
}

// Draws in the coordinates of a single icon, so the painter must already be moved to its place.
// Cases may leave pen and brush changed, because MakeStrip restores them after each icon.
void DrawMotif(QPainter& g, GameType type) {
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::white);
    switch (type) {
    case GameType::PublicPoll:
    case GameType::PrivatePoll: // bars of a poll
        // The three bars stand on one base line: 34 + 20, 16 + 38 and 26 + 28 all make 54.
        g.drawRect(QRectF(12, 34, 10, 20));
        g.drawRect(QRectF(26, 16, 10, 38));
        g.drawRect(QRectF(40, 26, 10, 28));
        break;
    case GameType::Text: { // a speech bubble with lines
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(9, 12, 49, 32), 7, 7);
        QPainterPath tail;
        tail.moveTo(18, 42);
        tail.lineTo(14, 56);
        tail.lineTo(30, 42);
        // The tail starts at y = 42, inside the bubble that ends at 44, so joining the two gives
        // one shape without a seam.
        g.fillPath(bubble.united(tail), Qt::white);
        g.setPen(QPen(kText, 3));
        // Three lines, at y = 21, 28 and 35, in the plate's own colour so that they look cut out
        // of the bubble.
        for (int y = 21; y <= 35; y += 7)
            g.drawLine(16, y, 51, y);
        break;
    }
    case GameType::Number:
        g.setPen(Qt::white);
        Word(g, QRectF(0, 0, 67, 67), QStringLiteral("123"), 24);
        break;
    case GameType::Answer: { // a tile turned by the right answer
        g.drawRoundedRect(QRectF(12, 12, 43, 43), 5, 5);
        g.setPen(QPen(kAnswer, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(21, 34);
        tick.lineTo(30, 44);
        tick.lineTo(47, 23);
        // The white brush must go, since drawPath also fills and would close the tick into a
        // triangle.
        g.setBrush(Qt::NoBrush);
        g.drawPath(tick);
        break;
    }
    case GameType::Joypad:
        Cross(g, 33.5, 33.5, 20);
        break;
    case GameType::JoypadAnswer: // the cross and an answer mark
        Cross(g, 27, 30, 15);
        g.setPen(Qt::white);
        Word(g, QRectF(38, 36, 26, 26), QStringLiteral("?"), 22);
        break;
    case GameType::JoypadGrab: // the cross carrying a tile
        g.drawRoundedRect(QRectF(34, 8, 24, 24), 3, 3);
        Cross(g, 26, 41, 15);
        break;
    case GameType::Jump: { // a hop over a tile
        g.drawRect(QRectF(26, 40, 16, 16));
        g.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        g.setBrush(Qt::NoBrush);
        // The arc runs from 20 to 160 degrees around (34, 38) and so passes over the tile; the
        // ball drawn below sits at its right end.
        g.drawArc(QRectF(10, 14, 48, 48), 20 * 16, 140 * 16);
        g.setPen(Qt::NoPen);
        g.setBrush(Qt::white);
        g.drawEllipse(QRectF(50, 30, 10, 10));
        break;
    }
    case GameType::Pinball: // a ball between two flippers
        g.drawEllipse(QRectF(26, 12, 15, 15));
        g.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(10, 42, 27, 52);
        g.drawLine(57, 42, 40, 52);
        break;
    case GameType::SelfPaced: // steps taken at one's own pace
        g.drawRect(QRectF(10, 44, 16, 12));
        g.drawRect(QRectF(26, 32, 16, 24));
        g.drawRect(QRectF(42, 20, 16, 36));
        break;
    case GameType::PublicQuiz:
    case GameType::PrivateQuiz:
        g.setPen(Qt::white);
        Word(g, QRectF(0, -4, 67, 67), QStringLiteral("?"), 44);
        break;
    case GameType::PublicOpinion:
    case GameType::PrivateOpinion: { // a scale with its pointer
        g.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(10, 40, 57, 40);
        // The step is an integer division, 47 / 4 = 11, so there are five marks, at x = 10, 21,
        // 32, 43 and 54.
        for (int x = 10; x <= 57; x += 47 / 4)
            g.drawLine(x, 35, x, 45);
        g.setPen(Qt::NoPen);
        QPainterPath pointer;
        pointer.moveTo(40, 31);
        pointer.lineTo(33, 18);
        pointer.lineTo(47, 18);
        g.fillPath(pointer, Qt::white);
        break;
    }
    case GameType::PublicMatch:
    case GameType::PrivateMatch: // two tiles that belong together
        g.drawRoundedRect(QRectF(8, 14, 20, 20), 3, 3);
        g.drawRoundedRect(QRectF(39, 33, 20, 20), 3, 3);
        g.setPen(QPen(Qt::white, 4, Qt::DashLine));
        // Joins the middle of the first tile's right edge, (8 + 20, 14 + 10), to the middle of the
        // second one's left edge, (39, 33 + 10).
        g.drawLine(28, 24, 39, 43);
        break;
    case GameType::PublicRank:
    case GameType::PrivateRank: // a podium
        // All three steps end at y = 56; the tallest is in the middle, the next on the left and
        // the lowest on the right.
        g.drawRect(QRectF(24, 20, 19, 36));
        g.drawRect(QRectF(6, 32, 18, 24));
        g.drawRect(QRectF(43, 40, 18, 16));
        g.setPen(FamilyColour(type));
        Word(g, QRectF(24, 20, 19, 20), QStringLiteral("1"), 14);
        break;
    case GameType::JoypadText: // the cross and letters
        Cross(g, 22, 24, 13);
        g.setPen(Qt::white);
        Word(g, QRectF(18, 36, 46, 24), QStringLiteral("Abc"), 17);
        break;
    // A type without a motif keeps the plain coloured plate.
    default:
        break;
    }
}

QPixmap MakeStrip() {
    QPixmap strip(kGameIconSize * kGameIconCount, kGameIconSize);
    // A new pixmap has undefined contents. Transparent ground also lets the panel's colour show
    // around the rounded corners.
    strip.fill(Qt::transparent);
    QPainter g(&strip);
    g.setRenderHint(QPainter::Antialiasing);
    for (GameType type : kGameTypes) {
        // Each icon starts from the untouched painter; without the save and restore the
        // translations would add up and the clips would shut out later icons.
        g.save();
        g.translate(kGameIconSize * GameTypeIndex(type), 0);
        // Set after the move, so it is relative to this icon and keeps strokes from spilling into
        // its neighbours.
        g.setClipRect(0, 0, kGameIconSize, kGameIconSize);
        const QColor colour = FamilyColour(type);
        g.setPen(QPen(colour.darker(140), 2));
        g.setBrush(colour);
        g.drawRoundedRect(QRectF(2, 2, 63, 63), 10, 10);
        DrawMotif(g, type);
        // Drawn last so that the padlock lies on top of the motif.
        if (IsPrivateType(type))
            Padlock(g);
        g.restore();
    }
    return strip;
}

QPixmap MakeStartPicture() {
    QPixmap picture(40, 40);
    picture.fill(Qt::transparent);
    QPainter g(&picture);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(20, 110, 40), 2));
    g.setBrush(QColor(40, 170, 70));
    g.drawEllipse(QRectF(2, 2, 36, 36));
    QPainterPath play;
    // The triangle's corners average to (20, 20), the centre of the circle, which makes it look
    // centred.
    play.moveTo(15, 11);
    play.lineTo(30, 20);
    play.lineTo(15, 29);
    play.closeSubpath();
    g.fillPath(play, Qt::white);
    return picture;
}

} // namespace

const QPixmap& GameIconStrip() {
    // Made on the first call and not at program start, because a QPixmap needs the application
    // object to exist. Later calls return the same strip.
    static const QPixmap strip = MakeStrip();
    return strip;
}

QPixmap GameIcon(GameType type) {
    // A type that is not a game gives a null pixmap, since it has no place in the strip.
    if (!IsGameType(type))
        return QPixmap();
    return GameIconStrip().copy(kGameIconSize * GameTypeIndex(type), 0, kGameIconSize, kGameIconSize);
}

const QPixmap& GameStartPicture() {
    // Built at the first call for the same reason as the strip; the reference stays valid between
    // calls.
    static const QPixmap picture = MakeStartPicture();
    return picture;
}

// The sample walls behind the kind icons: one real wall per kind, generated from built-in sample
// content, rendered at the preview size and squeezed into its 60 x 42 icon; and the animation that
// plays on the sample under the mouse.

#include "wizard/CreateDlg.h"

#include "platform/Paths.h"
#include "services/TextHelpers.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/Generators.h"

// The record arrives fresh from its constructor, so a case sets little beyond what differs from
// SetDefaults, and a kind without a case is generated from the defaults alone. AnimateSample
// counts on the sizes and entries chosen here, so the two have to change together.
void CCreateDlg::FillSampleRecord(CWizardSettings& s, WizardKind kind) {
    using enum WizardKind;
    const auto grid = [&s](int rows, int columns) {
        s.rows = rows;
        s.columns = columns;
    };
    const QString photo = GetAppFolder() + QStringLiteral("/clipart/photo.gif");
    switch (kind) {
    case BlankGrid:
        grid(4, 4);
        break;
    case WordGrid:
        grid(3, 3);
        for (int i = 0; i < 9; ++i)
            s.AddEntry(QString(QChar(u'a' + i)), IntToString(i + 1));
        break;
    // RegionCell takes the column first. Columns 3, 5 and 7 with rows 1, 2, 4 and 5 give twelve
    // cells of value 1, and the seven places AnimateSample moves tiles to all lie among them.
    case RegionBoard: {
        grid(7, 10);
        for (const char* text : {"Aa", "Bb", "Cc", "Dd", "Ee", "Ff"})
            s.AddEntry(QString::fromLatin1(text));
        s.RegionCell(1, 1) = 2;
        s.RegionCell(1, 2) = 2;
        for (int column : {3, 5, 7})
            for (int row : {1, 2, 4, 5})
                s.RegionCell(column, row) = 1;
        break;
    }
    case WordSearch:
        // A few words, so that the icon shows a real puzzle and the animation finds them.
        for (const char* word : {"apple", "pear", "banana"})
            s.AddEntry(QString::fromLatin1(word));
        break;
    // Twelve entries, numbers in group 0 and letters in group 1, match the four rows by three
    // columns. groupLines carries one title per group, each ended by a line break.
    case GroupSort:
        grid(4, 3);
        s.groupCount = 2;
        s.groupLines = GetText(120) + QStringLiteral("\n") + GetText(119) + QStringLiteral("\n");
        s.groupMarkMode = 2;
        for (int i = 0; i < 6; ++i) {
            s.AddEntry(IntToString(i + 1), 0);
            s.AddEntry(QString(QChar(u'a' + i)), 1);
        }
        break;
    case Columns:
        // Each round adds one entry of group 0 and one of each group from 1 to 3, twelve in all;
        // the animation walks them as four columns by three rows.
        for (int i = 0; i < 3; ++i) {
            s.AddEntry(GetText(1605), 0);
            for (int group = 1; group <= 3; ++group)
                s.AddEntry(GetText(1606), group);
        }
        break;
    case MatchPairs:
        for (const char* item : {"1", "2", "3", "4"})
            s.AddEntry(QString::fromLatin1(item), 0);
        for (const char* item : {"a b c", "d e f", "g h i", "j k l"})
            s.AddEntry(QString::fromLatin1(item), 1);
        s.pairLayout = 2;
        break;
    case Quiz: {
        s.questions.clear();
        CQuestion q;
        q.question = QStringLiteral("Question?");
        for (int i = 0; i < 4; ++i)
            q.answers[i] = QStringLiteral("answer");
        q.answerCount = 4;
        q.type = 3;
        q.layout = 0;
        s.questions.append(q);
        break;
    }
    case Crossword:
        for (int i = 0; i < 3; ++i)
            s.AddEntry(GetText(1600), GetText(1601));
        break;
    case Track:
        s.trackEndText = photo;
        for (const char* word : {"happy", "blank", "angry", "confused", "surprised"})
            s.AddEntry(QString::fromLatin1(word));
        break;
    case Passage:
        s.entryText = GetText(230);
        break;
    case HiddenLetters:
        s.letterLabels = 1;
        s.entryText = GetText(231);
        break;
    case Sequence:
        // The flags and terms below equal the defaults, so on a fresh record only the grid size
        // changes.
        grid(4, 4);
        s.sequenceFlags[0] = 0; // second sequence
        s.sequenceFlags[1] = 1; // first sequence
        s.sequenceTerms[0] = 0;
        s.sequenceTerms[1] = 1;
        s.sequenceTerms[2] = 0;
        break;
    case Sums:
        grid(5, 3);
        s.sumOperations[0] = 1;
        // The defaults switch all four operations on, so three are switched off to leave just the
        // first.
        s.sumOperations[1] = s.sumOperations[2] = s.sumOperations[3] = 0;
        s.sumLevels[0] = 1;
        s.sumLevels[1] = s.sumLevels[2] = 0;
        break;
    case RandomNumbers:
        grid(5, 3);
        s.numberMode = 2;
        s.decimalPlaces = 2;
        s.decimalMinimum = 1.0;
        s.decimalMaximum = 9.9;
        break;
    case PictureGrid:
        grid(4, 4);
        s.picturePath = photo;
        s.pictureFrame = 1;
        s.pictureShuffle = 1;
        break;
    case Table:
        // Group 0 takes five entries, the first of them empty, while a to d go one each to groups
        // 1 to 4.
        s.AddEntry(QString(), 0);
        for (const char* item : {"1", "2", "3", "4"})
            s.AddEntry(QString::fromLatin1(item), 0);
        for (int i = 0; i < 4; ++i)
            s.AddEntry(QString(QChar(u'a' + i)), i + 1);
        break;
    case OpinionBoard:
        s.colourText2.clear();
        s.colourText1 = QStringLiteral("1\n2\n3\n4\n5");
        s.colourCount = 5;
        for (const char* item : {"a", "b", "c", "d", "e"})
            s.AddEntry(QString::fromLatin1(item));
        break;
    case StyledGrid:
        grid(2, 3);
        s.gridStyle = 0;
        for (int i = 0; i < 6; ++i)
            s.AddEntry(GetText(1600));
        break;
    default:
        break;
    }
}

// Generates the kind's sample wall, renders it and keeps the small picture in m_icons. An invalid
// kind or a missing sample wall leaves the icon as it was.
void CCreateDlg::BuildSampleWall(WizardKind kind) {
    if (!IsWizardKind(kind))
        return;
    CWall* sample = GetSampleWall(kind);
    if (!sample)
        return;
    CWizardSettings record;
    record.kind = kind;
    // The constructor drew a random scheme; the kind's own has to replace it before the wall is
    // generated.
    record.scheme = GetKindSettings(kind).scheme;
    FillSampleRecord(record, kind);
    GenerateFromWizard(*sample, record);
    // The quiz's first page is its sample; the other pages of the list are not needed.
    CWall* shown = sample;
    if (kind == WizardKind::Quiz) {
        // The record ends with this function and deletes the walls still in it, so the first page
        // moves to m_quizSampleWall, which outlives the call; the rest go with the local list.
        // With no pages, shown becomes null and the white icon is used.
        CWizardSettings::QuizWallList pages = record.TakeQuizWalls();
        m_quizSampleWall = pages.empty() ? nullptr : std::move(pages.front());
        shown = m_quizSampleWall.get();
    }
    // A kind that made no wall gets a white icon.
    if (!shown) {
        QImage empty(kIconWidth, kIconHeight, QImage::Format_RGB32);
        empty.fill(Qt::white);
        m_icons[KindIndex(kind)] = empty;
        return;
    }
    // The whole wall is drawn first and then squeezed without keeping its proportions, so that it
    // fills the icon. The conversion gives it the same format as the white icon.
    const QImage picture = RenderWall(*shown, m_page);
    m_icons[KindIndex(kind)] =
        picture.scaled(kIconWidth, kIconHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
}

// Each call is one tick for the sample under the mouse: the tick count picks the tiles to change,
// and the wall is laid out and drawn only if something did. RegionBoard and HiddenLetters do not
// set the count back here, so their steps run once; the other animated kinds start over.
void CCreateDlg::AnimateSample() {
    if (m_hoverKind == WizardKind::None)
        return;
    CWall* w = GetSampleWall(m_hoverKind);
    if (!w)
        return;
    // The count lives in the wall, and the reference makes the resets below reach it.
    int32_t& c = *w->GetAnimationCounter();
    ++c;
    bool changed = false;
    const auto toggleMarked = [&](int column, int row) {
        w->ToggleTileMarkedAt(column, row);
        changed = true;
    };
    const auto toggleShown = [&](int column, int row) {
        w->ToggleTileShownAt(column, row);
        changed = true;
    };
    switch (m_hoverKind) {
    case WizardKind::WordGrid:
        // Four passes, one tile every five ticks: marks on, marks off, then two rounds of shown
        // toggles, the second in reverse order. The centre tile (a = 4) is marked at 35, unmarked
        // at 95, and has its shown state toggled at 155 and 215, so the loop ends as it began.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const int a = 3 * j + i;
                if (c == 5 * a + 15 || c == 5 * a + 75)
                    toggleMarked(i, j);
                if (c == 5 * a + 135)
                    toggleShown(j, i);
                if (c == 5 * a + 195)
                    toggleShown(2 - j, 2 - i);
            }
        if (c > 250)
            c = 0;
        break;
    case WizardKind::Track:
        // The first four rows of column 0 are selected at ticks 30, 60, 90 and 120; a place
        // without a tile is passed over.
        for (int k = 0; k < 4; ++k)
            if (c == 30 * k + 30) {
                if (tile* t = w->GetTileAt(0, k)) {
                    w->SelectTile(t, 0);
                    changed = true;
                }
            }
        if (c > 150)
            c = 0;
        break;
    case WizardKind::Columns:
        for (int l = 0; l < 4; ++l)
            for (int m = 0; m < 3; ++m) {
                // Row by row, a runs from 0 to 11: marks go on at ticks 15 to 70 and off again at
                // 100 to 155.
                const int a = l + 4 * m;
                if (c == 5 * a + 15 || c == 5 * a + 100)
                    toggleMarked(l, m);
            }
        if (c > 200)
            c = 0;
        break;
    case WizardKind::MatchPairs:
        // Acts at ticks 4, 9, 14 and so on, on columns 0 and 2 of every second row: a = 3 gives
        // column 2, row 2. The pass ends at tick 59 (a = 11), having toggled each place once, so
        // the next pass reverses it.
        if (c % 5 == 4) {
            const int a = c / 5;
            toggleMarked((a % 2) * 2, (a / 2) * 2);
            if (a > 10)
                c = 0;
        }
        break;
    case WizardKind::GroupSort:
        for (int n = 0; n < 3; ++n)
            for (int m = 0; m < 4; ++m) {
                // Here a counts down each column before moving to the next, unlike the row order
                // used for Columns.
                const int a = 4 * n + m;
                if (c == 5 * a + 15 || c == 5 * a + 85)
                    toggleMarked(n, m);
            }
        if (c > 200)
            c = 0;
        break;
    case WizardKind::RegionBoard: {
        static const int places[7][2] = {{3, 1}, {3, 2}, {3, 4}, {3, 5}, {5, 1}, {5, 2}, {5, 4}};
        // Tiles jump one by one at ticks 20, 30 and onwards. The smaller of the two counts keeps
        // both the table and the tile index in range.
        for (int t = 0; t < std::min(7, w->GetTileCount()); ++t)
            if (c == 10 * t + 20) {
                tile* moved = w->GetTile(t);
                moved->m_column = places[t][0];
                moved->m_row = places[t][1];
                changed = true;
            }
        break;
    }
    case WizardKind::HiddenLetters:
        if (c > 9 && c % 10 == 0) {
            // Tick 10 marks the tiles with code 500, tick 20 those with 501, and so on; once no
            // tile has the code, nothing is redrawn.
            const int code = 500 + (c / 10 - 1);
            for (int t = 0; t < w->GetTileCount(); ++t)
                if (tile* each = w->GetTile(t); each->m_code == code) {
                    each->m_marked = 1;
                    each->Invalidate();
                    changed = true;
                }
        }
        break;
    case WizardKind::WordSearch: {
        const int rows = w->GetRowCount();
        // Sets the mark instead of toggling it, so a tile that is already marked stays marked when
        // a later step covers it.
        const auto markWhere = [&](auto test, BYTE mark) {
            for (int t = 0; t < w->GetTileCount(); ++t)
                if (tile* each = w->GetTile(t); test(each)) {
                    each->m_marked = mark;
                    each->Invalidate();
                    changed = true;
                }
        };
        // Ticks 30, 60 and 90 give codes 501, 502 and 503, one step for each of the three sample
        // words.
        if (c == 30 || c == 60 || c == 90)
            markWhere([code = 500 + c / 30](const tile* t) { return t->m_code == code; }, 1);
        // One row is marked per tick until the whole wall is marked; from tick 200 the same sweep
        // clears it, found words included, ready for the next round.
        if (c >= 150 && c < 150 + rows)
            markWhere([row = c - 150](const tile* t) { return t->m_row == row; }, 1);
        if (c >= 200 && c < 200 + rows)
            markWhere([row = c - 200](const tile* t) { return t->m_row == row; }, 0);
        if (c > 250)
            c = 0;
        break;
    }
    default:
        break;
    }
    if (!changed)
        return;
    // Layout comes before drawing because a step may have changed a tile's column or row.
    w->LayoutTiles(CRect(0, 0, kPreviewWidth, kPreviewHeight));
    DrawSampleWall();
}

/*
 * Sets up, resets and copies the wizard's record, and answers a few questions about it for the
 * code that generates an activity. A record starts from SetDefaults, is filled with entries and
 * options, and CollectEntries then picks the usable entries into a separate working list. A new
 * member needs a place in both SetDefaults and CopyFrom, since each handles the members one by
 * one.
 */
#include "wizard/WizardSettings.h"

#include "services/AppServices.h"
#include "services/TextHelpers.h"
#include "wall/DrawMode.h"
#include "wall/Image.h"
#include "wall/Wall.h"
#include "wizard/WizTileOps.h"

#include <algorithm>
#include <iterator>

// The members' own initial values do not cover everything: the scheme, the font name and the group
// titles come from SetDefaults.
CWizardSettings::CWizardSettings() {
    SetDefaults();
}

void CWizardSettings::SetDefaults() {
    scheme = CAppServices::Instance().GetRandomListScheme();
    kind = WizardKind::None;
    spare1 = -1;
    entryText.clear();
    entryText2.clear();
    rows = 0;
    columns = 0;
    notes.clear();
    subject.clear();
    target.clear();
    spare2 = 0;
    rowMajor = 1;
    spare3 = 0;
    spare4 = 0;
    DeleteQuizWalls(); // walls no holder took would otherwise be lost
    spare5 = 0;
    fontName = QStringLiteral("Tahoma");
    spare6[0] = spare6[1] = 1;
    spare7 = 1;
    pairLayout = 2;
    gridStyle = 0;
    // The grid is stored column by column with a stride of 41, of which 40 are used: column 1, row
    // 2 is element 43.
    for (int c = 0; c < kGridUsed; ++c)
        for (int r = 0; r < kGridUsed; ++r)
            RegionCell(c, r) = 0;
    questions.clear();
    letterLabels = 1;
    picturePath.clear();
    pictureFrame = 1;
    pictureShuffle = 1;
    columnCount = 0;
    for (int i = 0; i < kGridUsed; ++i)
        columnTitles[i].clear();
    crosswordNumbers = 1;
    crosswordClues = 2;
    allowBackwards = 0;
    upperCase = 1;
    spareText[0].clear();
    spareText[1].clear();
    headerColumn = 1;
    headerRow = 1;
    trackEndText.clear();
    trackTexts.clear();
    trackSide = 1;
    numberList.clear();
    numberMode = 0;
    intMinimum = 0;
    intMaximum = 10;
    decimalPlaces = 2;
    decimalMinimum = 0.0;
    decimalMaximum = 10.0;
    mean = 10.0;
    spread = 1.0;
    const int32_t terms[6] = {0, 1, 0, 0, 2, 0};
    std::copy(std::begin(terms), std::end(terms), sequenceTerms);
    sequenceFlags[0] = 0;
    sequenceFlags[1] = 1;
    sequenceFlags[2] = 0;
    colourText1.clear();
    colourText2.clear();
    colourCount = 5;
    sumLevels[0] = 1;
    sumLevels[1] = sumLevels[2] = 0;
    std::fill(std::begin(sumOperations), std::end(sumOperations), BYTE(1));
    groupCount = 2;
    // Two titles, one per line, in step with groupCount.
    groupLines = GetText(1941) + QStringLiteral("\r\n") + GetText(1942);
    for (QString& text : groupTexts)
        text.clear();
    groupMarkMode = 1;
    for (QString& text : extraText)
        text.clear();
    extraFlag[0] = 0;
    extraFlag[1] = 1;
    extraFlag[2] = 1;
    // The picture paths and questions were emptied above, so no path is left for this list to hold
    // back.
    unopenedPictures.clear();
}

void CWizardSettings::CopyFrom(const CWizardSettings& o) {
    // Copying a record onto itself would empty its own lists before they are read.
    if (&o == this)
        return;
    kind = o.kind;
    spare1 = o.spare1;
    entryText = o.entryText;
    entryText2 = o.entryText2;
    rows = o.rows;
    columns = o.columns;
    notes = o.notes;
    subject = o.subject;
    target = o.target;
    spare2 = o.spare2;
    rowMajor = o.rowMajor;
    spare3 = o.spare3;
    entries.clear();
    for (const wiztile& e : o.entries)
        entries.append(e);
    spare5 = o.spare5;
    fontName = o.fontName;
    spare6[0] = o.spare6[0];
    spare6[1] = o.spare6[1];
    spare7 = o.spare7;
    pairLayout = o.pairLayout;
    gridStyle = o.gridStyle;
    for (int c = 0; c < kGridUsed; ++c)
        for (int r = 0; r < kGridUsed; ++r)
            RegionCell(c, r) = o.RegionCell(c, r);
    questions.clear();
    for (const CQuestion& q : o.questions)
        questions.append(q);
    letterLabels = o.letterLabels;
    picturePath = o.picturePath;
    pictureFrame = o.pictureFrame;
    pictureShuffle = o.pictureShuffle;
    columnCount = o.columnCount;
    for (int i = 0; i < kGridUsed; ++i)
        columnTitles[i] = o.columnTitles[i];
    crosswordNumbers = o.crosswordNumbers;
    crosswordClues = o.crosswordClues;
    allowBackwards = o.allowBackwards;
    upperCase = o.upperCase;
    spareText[0] = o.spareText[0];
    spareText[1] = o.spareText[1];
    headerColumn = o.headerColumn;
    headerRow = o.headerRow;
    trackEndText = o.trackEndText;
    trackTexts.clear();
    for (const QString& text : o.trackTexts)
        trackTexts.append(text);
    trackSide = o.trackSide;
    numberList = o.numberList;
    numberMode = o.numberMode;
    intMinimum = o.intMinimum;
    intMaximum = o.intMaximum;
    decimalPlaces = o.decimalPlaces;
    decimalMinimum = o.decimalMinimum;
    decimalMaximum = o.decimalMaximum;
    mean = o.mean;
    spread = o.spread;
    std::copy(std::begin(o.sequenceTerms), std::end(o.sequenceTerms), sequenceTerms);
    std::copy(std::begin(o.sequenceFlags), std::end(o.sequenceFlags), sequenceFlags);
    colourText1 = o.colourText1;
    colourText2 = o.colourText2;
    colourCount = o.colourCount;
    std::copy(std::begin(o.sumLevels), std::end(o.sumLevels), sumLevels);
    std::copy(std::begin(o.sumOperations), std::end(o.sumOperations), sumOperations);
    groupCount = o.groupCount;
    groupLines = o.groupLines;
    std::copy(std::begin(o.groupTexts), std::end(o.groupTexts), groupTexts);
    groupMarkMode = o.groupMarkMode;
    std::copy(std::begin(o.extraText), std::end(o.extraText), extraText);
    std::copy(std::begin(o.extraFlag), std::end(o.extraFlag), extraFlag);
    // The list has to travel with the paths it names; without it, MayOpenPicture would allow in
    // the copy what it refuses in the source.
    unopenedPictures = o.unopenedPictures;
}

// The visitor gets the stored strings themselves, so it can rewrite a path in place. Empty paths
// are visited too: a record with three questions gives five calls, whatever the kind.
void CWizardSettings::ForEachPicturePath(const std::function<void(QString& path, int mode)>& visit) {
    // The picture grid stretches its picture over the pieces; the track's end tile fits its own.
    visit(picturePath, CwImage::AspectStretch);
    visit(trackEndText, CwImage::AspectFit);
    // Taken by reference, so that a changed path lands in the record and not in a copy.
    for (CQuestion& q : questions)
        visit(q.picturePath, q.pictureMode);
}

// Kinds not listed, WizardKind::None among them, start in select mode.
DrawMode CWizardSettings::GetInitialMode() const {
    switch (kind) {
    case WizardKind::WordSearch:
    case WizardKind::GroupSort:
    case WizardKind::Columns:
    case WizardKind::Quiz:
    case WizardKind::Crossword:
    case WizardKind::HiddenLetters:
    case WizardKind::Sequence:
    case WizardKind::Sums:
        return DrawMode::Mark;
    case WizardKind::MatchPairs:
        // The only kind whose mode depends on an option: the default pair layout, 2, selects, and
        // other values mark.
        return pairLayout != 2 ? DrawMode::Mark : DrawMode::Select;
    default:
        return DrawMode::Select;
    }
}

void CWizardSettings::AddEntry(const QString& text) {
    entries.append(MakeWizTile(text));
}

// A plain 0 as second argument chooses this overload and means group 0, not a second text.
void CWizardSettings::AddEntry(const QString& text, int group) {
    entries.append(MakeWizTile(text, group));
}

void CWizardSettings::AddEntry(const QString& text, const QString& text2) {
    entries.append(MakeWizTile(text, text2));
}

// Rebuilds the working list from scratch in entry order and leaves entries untouched. The limit
// itself is excluded: 2 keeps groups 0 and 1, while -1 switches the group test off. Entries
// without texts are dropped either way.
void CWizardSettings::CollectEntries(int limit) {
    workEntries.clear();
    for (const wiztile& e : entries)
        if (!HasNoTexts(e) && (limit == -1 || e.group < limit))
            workEntries.append(e);
}

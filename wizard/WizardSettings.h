#pragma once
// Everything the activity creation wizard knows about one activity: its kind, the requested grid,
// the entries, the quiz questions and the options of every kind. The wizard dialog keeps one record
// per kind; the activity document keeps one for the activity it holds and stores it in the file.

#include "platform/Types.h"
#include "wall/DrawMode.h"
#include "wall/WizardKind.h"
#include "wizard/WizTile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class CScheme;
class CWall;
class CwImage;

// One quiz question.
class CQuestion {
public:
    static constexpr int kAnswerCount = 6;

    CQuestion() = default;
    CQuestion(const CQuestion&) = default;
    CQuestion& operator=(const CQuestion&) = default;
    bool operator==(const CQuestion&) const = default;

    int32_t valueC = 0; // kept and stored; nothing gives it a meaning
    int32_t layout = 0; // page layout 0..4; 5: chosen from the picture's shape
    QString question;
    QString answers[kAnswerCount];
    BYTE correct[kAnswerCount] = {};
    int32_t answerSettings[kAnswerCount] = {1, 1, 1, 1, 1, 1};
    int32_t answerCount = 0;
    int32_t type = 3;    // 3 choice; 1 true/false; 0 and 2 make no page
    int32_t valueD = 30; // kept and stored
    int32_t pictureMode = 2;
    QString picturePath;

    // answerCount draws of two places with the platform's rand(); two different places in use
    // exchange their texts and correct flags. One seed, one order.
    void ShuffleAnswers();
};

class CWizardSettings {
public:
    static constexpr int kGridStride = 41;
    static constexpr int kGridUsed = 40;
    static constexpr int kMaxGroups = 10;
    static constexpr int kColumnTitleCount = 41;

    CWizardSettings();
    // Deletes the quiz walls no holder has taken.
    virtual ~CWizardSettings();
    CWizardSettings(const CWizardSettings&) = delete;
    CWizardSettings& operator=(const CWizardSettings&) = delete;

    void SetDefaults();
    // Every member but the scheme, the working entries, the quiz walls and the spare value beside
    // them.
    void CopyFrom(const CWizardSettings& other);
    // The interaction mode a newly generated activity starts in: mark or select.
    DrawMode GetInitialMode() const;
    void AddEntry(const QString& text);
    void AddEntry(const QString& text, int group);
    void AddEntry(const QString& text, const QString& text2);
    // workEntries := the entries with a text (and, unless limit is -1, a group below limit).
    void CollectEntries(int limit);
    // Every picture path the record holds, with the aspect mode it is shown in: the picture the
    // picture grid cuts, the track's end picture and each question's picture. Whatever treats the
    // record's pictures treats all of them through this.
    void ForEachPicturePath(const std::function<void(QString& path, int mode)>& visit);

    // --- changing kind (wizard/WizConvert.cpp) ---
    // Whether the activity may become that kind: always from -1 or to its own kind, otherwise the
    // pairs whose entries keep a meaning in the new kind.
    bool CanConvertTo(WizardKind target) const;
    // Some entry has a second text (a group-sort needs one per entry).
    bool HasSecondTexts() const;
    // Reshapes entries, questions and options for the new kind, then takes it.
    bool ConvertTo(WizardKind target);
    // Rebuilds the entries from a finished activity: the current wall, and for a quiz its pages.
    // The wall's tiles are put in reading order on the way.
    void ReadEntriesFromWall(CWall& wall, const QList<CWall*>& walls);
    void RebuildEntryText();

    void GroupsToQuestions();
    void ColumnsToQuestions();
    void QuestionsToTable();
    void SplitPairs();
    void PositionsToGroups();
    void KeepGroup(int group);
    void SecondTextsToGroups();
    void JoinPairs();
    void SwapEntryTexts();
    void RemovePunctuationEntries();
    void ClearPositions();
    void ClearGroups();
    void SortEntriesByRole();
    void SortEntriesByGroup();
    void RebuildColumns();
    void ReadQuizFromWalls(const QList<CWall*>& walls);
    // The path a question takes for a picture of the activity's pages (RecordPictureName); the
    // name of a picture that may not be opened goes on the list of unopened pictures, so that the
    // record keeps the rule.
    QString TakePagePicture(const CwImage& picture);
    void BuildGridText();
    void BuildWordRun();

    // The quiz walls belong to the record until a holder takes them: taking hands over the walls
    // and leaves the list empty; a new generation, a reset and the record's end delete what is
    // left (wizard/WizQuiz.cpp).
    using QuizWallList = std::vector<std::unique_ptr<CWall>>;
    QuizWallList TakeQuizWalls();
    void DeleteQuizWalls();

    BYTE& RegionCell(int column, int row) { return regionGrid[column * kGridStride + row]; }
    BYTE RegionCell(int column, int row) const { return regionGrid[column * kGridStride + row]; }

    WizardKind kind = WizardKind::None;
    int32_t spare1 = -1;
    CScheme* scheme = nullptr; // not owned
    QString entryText;
    QString entryText2;
    int32_t rows = 0;
    int32_t columns = 0;
    QString notes;
    QString subject;
    QString target;
    int32_t spare2 = 0;
    BYTE rowMajor = 1;
    BYTE spare3 = 0;
    QList<wiztile> entries;
    QList<wiztile> workEntries;
    int32_t spare4 = 0;
    // Null until a quiz generation made the list; emptied by TakeQuizWalls.
    std::unique_ptr<QuizWallList> quizWalls;
    int32_t spare5 = 0;
    QString fontName;
    BYTE spare6[2] = {1, 1};
    int32_t spare7 = 1;
    int32_t pairLayout = 2;
    int32_t gridStyle = 0;
    BYTE regionGrid[kGridStride * kGridStride] = {};
    QList<CQuestion> questions;
    int32_t letterLabels = 1;
    QString picturePath;
    BYTE pictureFrame = 1;
    BYTE pictureShuffle = 1;
    int32_t columnCount = 0;
    QString columnTitles[kColumnTitleCount];
    int32_t crosswordNumbers = 1;
    int32_t crosswordClues = 2;
    BYTE allowBackwards = 0;
    BYTE upperCase = 1;
    QString spareText[2];
    int32_t headerColumn = 1;
    int32_t headerRow = 1;
    QString trackEndText;
    QStringList trackTexts;
    int32_t trackSide = 1;
    QString numberList;
    int32_t numberMode = 0;
    int32_t intMinimum = 0;
    int32_t intMaximum = 10;
    int32_t decimalPlaces = 2;
    double decimalMinimum = 0.0;
    double decimalMaximum = 10.0;
    double mean = 10.0;
    double spread = 1.0;
    int32_t sequenceTerms[6] = {0, 1, 0, 0, 2, 0};
    BYTE sequenceFlags[3] = {0, 1, 0};
    QString colourText1;
    QString colourText2;
    int32_t colourCount = 5;
    BYTE sumLevels[3] = {1, 0, 0};
    BYTE sumOperations[4] = {1, 1, 1, 1};
    int32_t groupCount = 2;
    QString groupLines;
    QString groupTexts[kMaxGroups];
    BYTE groupMarkMode = 1;
    QString extraText[3];
    BYTE extraFlag[3] = {0, 1, 1};

    // Picture paths read from an activity file (any of the record's pictures) that are not one of
    // the document's own media names, and names of page pictures that may not be opened. They stay
    // in the record and are written back as read, but no generator opens them: such a path could
    // name any file of the user's. A path chosen anew in the wizard is not in the list and opens.
    QStringList unopenedPictures;
    bool MayOpenPicture(const QString& path) const { return !unopenedPictures.contains(path); }
};

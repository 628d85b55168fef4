#pragma once
// The common base of the session's result sets: poll, link and question sets (the choice family),
// the text set, the medal table and the data-collection sets. Everything that shows, exports or
// reviews results talks to a set only through the virtual operations below, so each kind answers
// for itself which displays, charts and exports it supports. Per-item and per-pupil queries never
// fail: an item or option out of range gives false, 0, -1 or an empty text. Pupils are named by
// their id (CStudent::m_id), never by a handset; a lookup may create an empty answer for the pupil.

#include "document/GameType.h"
#include "results/AnalysisDisplay.h"
#include "results/ResultDisplay.h"
#include "wall/Image.h"
#include "wall/WallDialogs.h"
#include "wall/WallDrawContext.h"
#include "wizard/WizardSettings.h"

#include <QColor>
#include <QDateTime>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <vector>

class CArchive;
class CClass;
class CColour;
class CRecordingSession;
class CResultSetList;
class CStudent;
class CWall;
class QPainter;

class CRecordSet : public CHeaderContentSource {
public:
    // The kinds GetSetType reports and the class record stores before each set.
    enum SetType : int {
        NoType = -1,
        PollType = 1,
        MedalType = 2,
        QuestionType = 3,
        TextType = 4,
        DataType = 5
    };
    // Thumbnail size.
    static constexpr int kThumbnailWidth = 120;
    static constexpr int kThumbnailHeight = 90;

    CRecordSet();
    explicit CRecordSet(const QString& name);
    ~CRecordSet() override;
    CRecordSet(const CRecordSet&) = delete;
    CRecordSet& operator=(const CRecordSet&) = delete;

    // --- display and kind ---
    // Texts when the set supports them, else numbers, else the score; made the display mode and
    // returned.
    virtual ResultDisplay ChooseDefaultDisplay();
    // Empties the set's own answers and gives it the name, a new creation time and the defaults.
    virtual void Reset(const QString& name);
    virtual bool IsLinkSet() const { return false; }
    virtual int CountItems() { return GetItemCount(); }
    virtual bool IsScoredSet() const { return false; }
    // The analysis table's column switches.
    virtual bool ListsAnswerTextsOnly() const { return false; }
    virtual bool ShowsItemNumber() const { return true; }
    virtual bool ShowsItemText() const { return true; }
    virtual bool ShowsAnswerNumber() const { return true; }
    virtual bool ShowsAnswerText() const { return true; }
    virtual bool ShowsScore() const { return true; }
    virtual bool ShowsAnswerTime() const { return true; }
    virtual bool SupportsDisplay(ResultDisplay mode) const { return true; }
    virtual bool HasAnswerModeAboveOne() const { return false; }
    virtual bool IsMedalTable() const { return false; }
    // The item's footnote: the fastest correct answer.
    virtual QString GetFastestAnswerText(int item) { return {}; }
    // Poll and link sets move on to their next question.
    virtual void NextItem() {}
    virtual bool IsChoiceSet() const { return false; }
    virtual bool SupportsTextFrequency() const { return false; }
    virtual bool SupportsAnalysis() const { return false; }
    // Whether the analysis can show the set in the grouping and the display.
    virtual bool CanShow(AnalysisGrouping grouping, AnalysisDisplay display) const { return false; }
    // The 120 x 90 thumbnail at (0, 0): the picture, or a data set's own chart.
    virtual void DrawThumbnail(QPainter& dc);
    virtual bool HasPicture() const { return m_picturePresent != 0; }
    virtual bool HasThumbnail() const { return HasPicture(); }
    virtual int GetAnswerMode(int item) const { return 0; }
    virtual bool IsDataCollection() const { return false; }
    virtual bool IsPollSet() const { return false; }
    // Takes the page (drawn through its wall, as the context shows it) as the thumbnail; without
    // one, no picture.
    virtual void SetPictureFromView(CWall* page, const CWallDrawContext& context);
    virtual bool SupportsSpreadsheetExport() const { return false; }
    virtual bool SupportsPresentationExport() const { return false; }
    // The wall kind and the game type that filled the set; the medal table also names its items
    // from the wall and from the session's item lists.
    virtual void SetSource(CWall* wall, GameType gameType, const CRecordingSession* session);

    // --- per item ---
    virtual int GetCorrectCount(int item) const { return 0; }
    virtual int GetWrongCount(int item) const { return 0; }
    virtual int GetUnansweredCount(int item) const { return 0; }
    virtual int GetTotalTime(int item) const { return 0; }
    virtual int GetTimedCount(int item) const { return 0; }
    virtual int GetValueSum(int item) const { return 0; }
    virtual int GetValueCount(int item) const { return 0; }
    virtual void ComputeItemStats(int item) {}
    // Writes the pupil's seven result counters.
    virtual void ComputePupilStats(CStudent& pupil) {}
    // The pupil's answers as one text, by the display mode.
    virtual QString FormatPupilAnswers(CStudent& pupil) { return {}; }
    // Frees what the set holds and releases the picture.
    virtual void Clear();
    virtual int GetSetType() const { return NoType; }
    virtual bool HasAnswerFrom(int pupil) { return false; }
    virtual bool HasAnyAnswers() const { return false; }
    virtual int GetItemCount() const { return 0; }
    virtual bool IsCorrect(int item, int pupil) { return false; }
    virtual bool IsWrong(int item, int pupil) { return false; }
    virtual bool IsUnanswered(int item, int pupil) { return false; }
    virtual QString GetItemText(int item) const { return {}; }
    virtual QString GetAnswerText(int item, int pupil) { return {}; }
    virtual int GetAnswerIndex(int item, int pupil) { return -1; }
    virtual QString GetAnswerTimeText(int item, int pupil) { return {}; }
    virtual QString GetAverageTimeText(int item) const { return {}; }
    virtual QString GetAnswerValueText(int item, int pupil) { return {}; }
    virtual int GetAnswerValue(int item, int pupil) { return 0; }
    virtual QString GetCorrectAnswerText(int item) const { return {}; }
    // How many listed pupils chose the option of the item (the charts' tally).
    virtual int CountPupilsWithOption(int item, int option) { return 0; }
    virtual QString GetOptionText(int item, int option) const { return {}; }
    virtual int GetOptionCount(int item) const { return 0; }
    virtual int GetCorrectIndex(int item) const { return -1; }
    virtual int GetCurrentItem() const { return 0; }
    // Gives the chips back the choices recorded for the page (choice sets only).
    virtual void RestoreChoices(CWall* wall, int item, CRecordingSession& session) {}

    // --- stored with the class record (results/ResultsSerialize.cpp)
    // The set's name, thumbnail, creation time and kind fields; the kinds add their own body.
    // Reading marks the set changed; damage fails the archive.
    virtual void Serialize(CArchive& ar);

    // --- the header popup: the set's thumbnail, or one question's chart ---
    void DrawContent(QPainter& dc) override { DrawThumbnail(dc); }
    // One question's bar chart, complete (results/Charts.cpp).
    void DrawColumnHeader(QPainter& dc, const CRect& rect, int column) override;

    // ===== charts (results/Charts.cpp)
    // Each chart is drawn into dc over rect, read only through the getters above, the class
    // list's listed pupils and the statistics lines. Progress is the caller's animation
    // percentage (0..100); null or 100 and above draws the chart complete. Item and pupil indices
    // out of range, items without options and classes without listed pupils draw nothing, or the
    // white background only; so does a rectangle too small for the chart's layout.
    virtual void DrawItemBars(QPainter& dc, const CRect& rect, bool showFootnote, bool markCorrect, int item,
                              const int* progress);
    // pupil: an index into the listed pupils, -1 the whole class.
    virtual void DrawPupilBars(QPainter& dc, const CRect& rect, int pupil, const int* progress);
    virtual void DrawItemPie(QPainter& dc, const CRect& rect, bool showFootnote, bool markCorrect, int item,
                             const int* progress);
    virtual void DrawPupilPie(QPainter& dc, const CRect& rect, int pupil, const int* progress);
    virtual void DrawScoreDistribution(QPainter& dc, const CRect& rect, const int* progress);

    // The drawing helpers the charts share, also used by the data sets' thumbnails.
    // A bar with its shadow, a 70-degree gradient and an outline, over rect (right and bottom
    // outside).
    static void DrawShadedBar(QPainter& dc, const CRect& rect, const CColour& colour);
    // A legend square: shadow, gradient and outline; nothing when rect has no height.
    static void DrawLegendBox(QPainter& dc, const CRect& rect, const CColour& colour);
    // The slice of the circle in square from angle a to b (degrees, 0 at twelve o'clock,
    // clockwise); a sweep of a whole turn is the full disc.
    static void DrawPieSlice(QPainter& dc, const QRectF& square, double a, double b, const CColour& colour);
    // The largest Tahoma pixel size (40, 35, 31, 28, 25, 22, 20, 18, 16, 14, 13, ..., 9) at which the
    // text fits the rectangle whole, on no more lines than it has words; 8 when none does.
    // Vertical: the rectangle is read turned on its side.
    static int FitFontSize(const QString& text, const CRect& rect, bool vertical);
    // The text in Tahoma at size pixels, cut with an ellipsis, centred vertically; alignment 0
    // left, 1 centre, 2 right. Vertical text reads upwards.
    static void DrawLabel(QPainter& dc, const QString& text, int size, const CRect& rect,
                          const QColor& colour, int alignment, bool vertical);
    // The fill colour of option k of n (the medal table's first two are green and red).
    CColour GetOptionColour(int option, int count) const;
    // The pupil's name in tables and charts: the display name, else text 123 and the handset's
    // number, empty without a handset.
    static QString GetShortName(const CStudent& pupil);
    // Forename and surname; the short name when the surname is empty.
    static QString GetChartName(const CStudent& pupil);
    // ===== end of charts

    // --- class statistics (results/Statistics.cpp) ---
    // Brings the pupils' counters and ranks, the class figures and the two statistics lines up
    // to date for the set's class list, and clears the changed flag; nothing without one.
    void ComputeStatistics();
    // The same for each of many sets of one list (the register counts every set it shows): the
    // class's pupils in use are listed once for all of them, not once a set.
    static void ComputeStatistics(const std::vector<CRecordSet*>& sets);

    // Sets the changed flag; a set change also marks its class list changed.
    void SetChanged(bool changed);
    // The class list of the result-set list that holds the set (its pupils are the ones who
    // answered); none while no list holds it or no class works with the list.
    CClass* GetClassList() const;
    bool IsChanged() const { return m_changed != 0; }

    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    bool IsConfidential() const { return m_confidential != 0; }
    ResultDisplay GetDisplayMode() const { return m_displayMode; }
    void SetDisplayMode(ResultDisplay mode) { m_displayMode = mode; }
    int GetPupilCount() const { return m_pupilCount; }
    void SetPupilCount(int count) { m_pupilCount = count; }
    const QString& GetCountStatistics() const { return m_countLine; }
    const QString& GetPercentStatistics() const { return m_percentLine; }

    // --- fields, in their stored order ---
    int32_t m_picturePresent = 0;
    // The thumbnail as its stored JPEG bytes (kept unchanged) and decoded when first drawn.
    QByteArray m_pictureJpeg;
    QImage m_picture;
    // The picture flag as the file gave it, for a set whose stored picture was empty or no
    // picture: saved back with an empty picture, so that the file keeps what it said.
    int32_t m_storedPictureFlag = 0;
    int32_t m_confidential = 0;
    QDateTime m_created;
    QString m_name;
    WizardKind m_wallKind = WizardKind::None;
    GameType m_gameType = GameType::None;
    int32_t m_pupilCount = 0;
    ResultDisplay m_displayMode = ResultDisplay::Text;
    int32_t m_changed = 0;

    // ===== class statistics: the figures ComputeStatistics writes (not stored)
    int m_totalCorrect = 0;
    double m_mean = 0;
    double m_deviation = 0;
    double m_median = 0;
    QString m_countLine;
    QString m_percentLine;
    // ===== end of class statistics

protected:
    // The decoded thumbnail (from the JPEG bytes when only those are held); null when none.
    const QImage& GetPicture();

private:
    friend class CResultSetList;

    // The figures over the class's pupils as they are listed now.
    void CountListedPupils(CClass& pupils);

    // The list that holds the set, set as it takes the set.
    const CResultSetList* m_list = nullptr;
};

// The step between a chart's scale lines for its largest count.
int GetChartGridStep(int largestCount);

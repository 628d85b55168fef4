// The class figures of a result set: every listed pupil's counters, the mean, standard deviation
// and median of the correct answers, each pupil's place in the class, and the two lines the charts
// print under their titles.

#include "results/Class.h"
#include "results/OrdinalSuffix.h"
#include "results/RecordSet.h"
#include "services/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {
// "(mean = a - standard deviation = b - median = c)" with the figures' own endings.
QString StatisticsLine(const QString& mean, const QString& deviation, const QString& median,
                       const QString& unit) {
    return QLatin1Char('(') + GetText(1638) + QStringLiteral(" = ") + mean + unit + QStringLiteral(" - ") +
           GetText(1639) + QStringLiteral(" = ") + deviation + unit + QStringLiteral(" - ") + GetText(1121) +
           QStringLiteral(" = ") + median + unit + QLatin1Char(')');
}
} // namespace

void CRecordSet::ComputeStatistics() {
    ComputeStatistics({this});
}

void CRecordSet::ComputeStatistics(const std::vector<CRecordSet*>& sets) {
    // The class whose pupils answered: that of the list holding the sets. Without one the figures
    // stay as they are.
    CClass* pupils = nullptr;
    for (const CRecordSet* set : sets)
        if (set && (pupils = set->GetClassList()) != nullptr)
            break;
    if (!pupils)
        return;
    // Listing the pupils in use asks every set about every pupil without a name: done for each set
    // counted, a register's open grew with the square of its sets.
    pupils->RebuildListed();
    for (CRecordSet* set : sets)
        if (set)
            set->CountListedPupils(*pupils);
}

void CRecordSet::CountListedPupils(CClass& list) {
    CClass* pupils = &list;
    m_totalCorrect = 0;
    m_mean = 0;
    m_deviation = 0;
    m_median = 0;
    const int n = pupils->GetListedCount();
    if (n == 0) {
        // Nothing to express against: a percentage of an earlier class must not stand.
        m_percentLine.clear();
        return;
    }

    for (int item = 0; item < GetItemCount(); ++item)
        ComputeItemStats(item);
    // The counts in list order, and each pupil's answers counted at all (the pie's whole).
    std::vector<int> counts;
    counts.reserve(size_t(n));
    long long answerSlots = 0;
    for (int i = 0; i < n; ++i) {
        CStudent& pupil = *pupils->GetListedStudent(i);
        ComputePupilStats(pupil);
        m_totalCorrect += pupil.m_correct;
        counts.push_back(pupil.m_correct);
        answerSlots += (long long)pupil.m_correct + pupil.m_wrong + pupil.m_unanswered;
    }
    m_mean = double(m_totalCorrect) / n;
    if (n > 1) {
        double squares = 0;
        for (int count : counts)
            squares += (count - m_mean) * (count - m_mean);
        // Rounding must never hand the root a value below zero.
        m_deviation = std::sqrt(std::max(0.0, squares / (n - 1)));
    }

    // Places by correct answers, most first; equal counts keep their list order.
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&counts](int a, int b) { return counts[size_t(a)] > counts[size_t(b)]; });
    for (int start = 0; start < n;) {
        int end = start + 1;
        while (end < n && counts[size_t(order[size_t(end)])] == counts[size_t(order[size_t(start)])])
            ++end;
        // Pupils with the same count share the first of their places.
        const int place = start + 1;
        QString rank = IntToString(place) + GetOrdinalSuffix(place);
        if (end - start > 1)
            rank.prepend(QLatin1Char('='));
        for (int k = start; k < end; ++k)
            pupils->GetListedStudent(order[size_t(k)])->SetRankText(rank);
        start = end;
    }
    const auto sortedCount = [&](int place) { return counts[size_t(order[size_t(place)])]; };
    m_median = n % 2 ? double(sortedCount((n - 1) / 2)) : (sortedCount(n / 2 - 1) + sortedCount(n / 2)) / 2.0;

    m_countLine = StatisticsLine(FormatFixedPoint(m_mean, 2), FormatFixedPoint(m_deviation, 2),
                                 FormatFixedPoint(m_median, 1), QString());
    // Expressed against the whole of the class's pie: its mean of correct, wrong and unanswered
    // answers per pupil. Without a correct answer or such a whole, the line is emptied.
    const double base = double(answerSlots) / n;
    if (m_totalCorrect > 0 && base > 0) {
        const auto percent = [base](double figure) { return FormatFixedPoint(figure * 100.0 / base, 1); };
        m_percentLine =
            StatisticsLine(percent(m_mean), percent(m_deviation), percent(m_median), QStringLiteral("%"));
    } else {
        m_percentLine.clear();
    }
    SetChanged(false);
}

QString GetOrdinalSuffix(int n) {
    // The place's kind by the English rule (1 "st", 2 "nd", 3 "rd", else "th"; 11..13 "th"); the
    // language file words each kind: German writes every place with a point ("1.", "2.").
    static constexpr const char* kEnglish[4] = {"th", "st", "nd", "rd"};
    static constexpr int kText[4] = {kTextOrdinalOther, kTextOrdinalFirst, kTextOrdinalSecond,
                                     kTextOrdinalThird};
    // Made non-negative without overflowing at the smallest integer.
    const long long value = n < 0 ? -static_cast<long long>(n) : n;
    int index = 0;
    if (value > 19)
        index = value % 10 < 4 ? int(value % 10) : 0;
    else if (value < 4)
        index = int(value);
    // Without a language loaded (or a file that lacks the text) the place is written in English.
    return IsTextMissing(kText[index]) ? QString::fromLatin1(kEnglish[index]) : GetText(kText[index]);
}

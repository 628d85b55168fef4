// How the wizard dialog moves values between the option controls and the chosen kind's record, in
// both directions, and the handlers of the check boxes, radio groups, number edits, the quiz's
// question list and buttons, the answer and choice presets and the picture menu.

#include "wizard/CreateDlg.h"

#include "platform/framework/FileDialog.h"
#include "services/TextHelpers.h"
#include "wall/Image.h"
#include "wall/Wall.h"
#include "wall/WallDialogs.h"
#include "wall/WordList.h"
#include "wizard/SymbolEdit.h"
#include "wizard/WizListCtrl.h"
#include "wizard/WizListEdit.h"
#include "wizard/WizardMedia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <memory>

namespace {

// ReadControls cuts each quiz answer to this many characters. A longer text stays in the list
// until WriteControls fills the cells again.
constexpr int kAnswerLength = 254;

// The lines of a text split at every character below 32, empty lines dropped.
QStringList Lines(const QString& text) {
    QStringList lines;
    // A line ending in "\r\n" is cut at both characters, which leaves an empty piece between them.
    // The removeAll below drops it, since a null QString compares equal to an empty one.
    SplitAtControlChars(text, lines);
    lines.removeAll(QString());
    return lines;
}

} // namespace

// Copies the controls into the chosen kind's record and returns whether the record counts as
// changed. The quiz, the passage kinds and the sequence store without comparing and return true
// every time. The other kinds gather the answer in changed.
bool CCreateDlg::ReadControls() {
    using enum WizardKind;
    // Until the option page has been filled from the record, its controls hold nothing worth
    // reading: a handler that runs while the page is built (the number mode, the style, the side)
    // would otherwise read the still empty fields back into the record.
    if (!m_ready || !m_optionsShown || m_chosenKind == None)
        return false;
    CWizardSettings& R = Chosen();
    const WizardKind k = m_chosenKind;
    bool changed = false;
    // The entry list's open editor.
    if (k != Quiz && k != Passage && k != HiddenLetters && k != Sequence && k != Sums && k != RandomNumbers)
        changed = m_entryList->CommitEdit();
    // The quiz's question. The answer being typed stays in its editor: the timer reads the controls after
    // every change of the list, and taking the editor's text here would close it under the teacher's fingers.
    // The editor hands its text over when it ends (Enter, a click elsewhere).
    if (k == WizardKind::Quiz) {
        // OnNewQuestion sets the index one past the last question, so a single append is enough to
        // make it valid. The index must not run further ahead than that.
        if (m_currentQuestion >= R.questions.size())
            R.questions.append(CQuestion());
        CQuestion& q = R.questions[m_currentQuestion];
        q.question = m_questionEdit->toPlainText();
        // The count is the position of the last filled answer plus one, not the number of filled
        // ones. With answers 0 and 2 filled and 1 empty it becomes 3, so the gap keeps its place.
        int count = 0;
        for (int i = 0; i < CQuestion::kAnswerCount; ++i) {
            q.answers[i] = m_entryList->GetItemText(i, 0).left(kAnswerLength);
            q.correct[i] = m_entryList->GetCheck(i) ? 1 : 0;
            if (!q.answers[i].isEmpty())
                count = i + 1;
        }
        // Six empty answers leave no answer in use.
        q.answerCount = count;
        return true;
    }
    // The opinion board's colours.
    if (k == WizardKind::OpinionBoard) {
        m_colourList->CommitEdit();
        QString text = m_colourList->GetColumnText(0);
        text.remove(QStringLiteral("###"));
        R.colourText1 = text;
    }
    // The random numbers' ranges.
    if (k == WizardKind::RandomNumbers) {
        // The member is written only when the parsed number differs, so reading an untouched page
        // does not report a change.
        const auto storeInt = [&changed](QLineEdit* edit, int32_t& member) {
            const int32_t value = StringToInt(edit->text());
            if (value != member) {
                member = value;
                changed = true;
            }
        };
        const auto storeDouble = [&changed](QLineEdit* edit, double& member) {
            const double value = StringToDouble(edit->text());
            if (value != member) {
                member = value;
                changed = true;
            }
        };
        storeInt(m_numberEdits[0], R.intMinimum);
        storeInt(m_numberEdits[1], R.intMaximum);
        if (m_numberEdits[2]->text() != R.numberList) {
            R.numberList = m_numberEdits[2]->text();
            changed = true;
        }
        storeDouble(m_numberEdits[3], R.decimalMinimum);
        storeDouble(m_numberEdits[4], R.decimalMaximum);
        storeDouble(m_numberEdits[5], R.mean);
        storeDouble(m_numberEdits[6], R.spread);
    }
    // The passage's text.
    if (k == WizardKind::Passage || k == WizardKind::HiddenLetters) {
        R.entryText = m_passageEdit->toPlainText();
        return true;
    }
    // The sums' operations and levels.
    if (k == WizardKind::Sums) {
        for (int i = 0; i < 7; ++i) {
            // The seven boxes feed two arrays: boxes 0 to 3 are the operations and 4 to 6 the
            // levels, so box 5 sets sumLevels[1]. WriteControls uses the same split.
            BYTE& flag = i < 4 ? R.sumOperations[i] : R.sumLevels[i - 4];
            const BYTE checked = m_sumChecks[i]->isChecked() ? 1 : 0;
            if (checked != flag) {
                flag = checked;
                changed = true;
            }
        }
    }
    // The word search's letters.
    if (k == WizardKind::WordSearch) {
        R.upperCase = m_upperCaseCheck->isChecked() ? 1 : 0;
        R.allowBackwards = m_backwardsCheck->isChecked() ? 1 : 0;
    }
    // The sequence's terms: edits in the order n², n, constant hold c, b, a.
    if (k == WizardKind::Sequence) {
        // The record holds the terms in the opposite order to the edits, three for each sequence.
        // Edit 0 goes to term 2 and edit 2 to term 0; for the second sequence, edit 3 goes to term
        // 5. WriteControls must mirror this index.
        for (int s = 0; s < 2; ++s)
            for (int i = 0; i < 3; ++i)
                R.sequenceTerms[s * 3 + 2 - i] = StringToInt(m_sequenceEdits[s * 3 + i]->text());
        // The numbering is crossed: box 1 belongs to flag 1 and box 2 to flag 0. WriteControls,
        // OnCheckClicked and the two sequence labels keep the same pairing.
        R.sequenceFlags[1] = m_sequenceCheck1->isChecked() ? 1 : 0;
        R.sequenceFlags[0] = m_sequenceCheck2->isChecked() ? 1 : 0;
        return true;
    }
    // The group names.
    if (k == WizardKind::GroupSort) {
        QString text = m_entryList->GetColumnText(0);
        text.remove(QStringLiteral("###"));
        R.groupLines = text;
        const QStringList lines = Lines(text);
        // Only the count is capped. groupLines keeps each line typed, so lines beyond kMaxGroups
        // stay in the record without getting a column.
        R.groupCount = std::min(int(lines.size()), int(CWizardSettings::kMaxGroups));
        // With an unchanged number of groups only the headings are renamed. The columns are set up
        // again, and the groups refreshed, only when a line was added or removed.
        if (R.groupCount == m_shownGroupColumns) {
            for (int c = 0; c < m_shownGroupColumns && c < lines.size(); ++c)
                m_groupList->SetColumnHeading(c, lines[c]);
        } else {
            SetGroupColumns(lines.mid(0, R.groupCount), R.groupCount);
            m_groupList->RefreshGroups();
        }
    }
    // A change in any of the lists is a change of the record.
    for (CWizListCtrl* list : {m_groupList, m_entryList, m_colourList})
        if (list->TakeChanged())
            changed = true;
    return changed;
}

void CCreateDlg::WriteControls() {
    using enum WizardKind;
    // Unlike ReadControls, this does not wait for m_optionsShown, so the page can be filled from
    // the record before its controls may be read back.
    if (!m_ready || m_chosenKind == None)
        return;
    CWizardSettings& R = Chosen();
    switch (m_chosenKind) {
    case WordGrid:
    case RegionBoard:
    case WordSearch:
    case Crossword:
    case Track:
    case OpinionBoard:
    case StyledGrid:
        // The list gets the address of the record's own entries, not a copy. That is why
        // ReadControls has no step that copies entries back and only closes the open editor. The
        // entries must stay at this address while the list is bound to them.
        m_entryList->BindEntries(&R.entries);
        break;
    case Columns:
    case MatchPairs:
    case Table:
        m_entryList->BindGroups(&R.entries);
        break;
    default:
        break;
    }
    // A second switch is needed because some kinds take part in both: a table, for example, has
    // its groups bound above and its header boxes set here.
    switch (m_chosenKind) {
    case Passage:
    case HiddenLetters: {
        // Filling the edit would otherwise signal a text change, as if the teacher had typed.
        const QSignalBlocker block(m_passageEdit);
        m_passageEdit->setPlainText(R.entryText);
        break;
    }
    case GroupSort:
        for (int i = 0; i < 3; ++i)
            m_groupLayoutRadios[i]->setChecked(R.groupMarkMode == i);
        // The names go into the entry list as one text with a line for each group, while the group
        // list is bound to the entries themselves.
        m_entryList->SetColumnText(0, R.groupLines);
        m_groupList->BindGroups(&R.entries);
        break;
    case Quiz: {
        // A new question comes into being here: OnNewQuestion only moves the index to the end and
        // leaves the append to this line.
        if (m_currentQuestion >= R.questions.size())
            R.questions.append(CQuestion());
        const int count = int(R.questions.size());
        // The index counts from 0 and the display from 1, so index 1 of five questions shows as "2
        // / 5" after the label.
        m_questionCounter->setText(GetText(1617) + QStringLiteral(" ") + IntToString(m_currentQuestion + 1) +
                                   QStringLiteral(" / ") + IntToString(count));
        const CQuestion& q = R.questions[m_currentQuestion];
        m_questionEdit->setPlainText(q.question);
        for (int i = 0; i < CQuestion::kAnswerCount; ++i) {
            m_entryList->SetItemText(i, 0, q.answers[i]);
            m_entryList->SetCheck(i, q.correct[i] != 0);
        }
        // Deleting needs at least two questions, the same limit OnDeleteQuestion checks, so a quiz
        // does not lose its last one. The two move buttons likewise follow the limits in
        // OnMoveQuestion.
        m_deleteQuestionButton->setEnabled(count >= 2);
        m_moveQuestionUpButton->setEnabled(m_currentQuestion > 0);
        m_moveQuestionDownButton->setEnabled(m_currentQuestion < count - 1);
        break;
    }
    case Sequence:
        for (int s = 0; s < 2; ++s)
            for (int i = 0; i < 3; ++i) {
                // Signals are held back so that no handler reads the six edits into the record
                // while only some of them are filled.
                const QSignalBlocker block(m_sequenceEdits[s * 3 + i]);
                m_sequenceEdits[s * 3 + i]->setText(IntToString(R.sequenceTerms[s * 3 + 2 - i]));
            }
        m_sequenceCheck1->setChecked(R.sequenceFlags[1] != 0);
        m_sequenceCheck2->setChecked(R.sequenceFlags[0] != 0);
        break;
    case Sums:
        for (int i = 0; i < 7; ++i)
            m_sumChecks[i]->setChecked((i < 4 ? R.sumOperations[i] : R.sumLevels[i - 4]) != 0);
        break;
    case RandomNumbers:
        m_numberEdits[0]->setText(IntToString(R.intMinimum));
        m_numberEdits[1]->setText(IntToString(R.intMaximum));
        m_numberEdits[2]->setText(R.numberList);
        m_numberEdits[3]->setText(FormatDoubleCompact(R.decimalMinimum));
        m_numberEdits[4]->setText(FormatDoubleCompact(R.decimalMaximum));
        m_numberEdits[5]->setText(FormatDoubleCompact(R.mean));
        m_numberEdits[6]->setText(FormatDoubleCompact(R.spread));
        m_decimalsValue->setText(IntToString(R.decimalPlaces));
        break;
    case Table:
        m_headerChecks[0]->setChecked(R.headerRow != 0);
        m_headerChecks[1]->setChecked(R.headerColumn != 0);
        break;
    case WordSearch:
        m_upperCaseCheck->setChecked(R.upperCase != 0);
        m_backwardsCheck->setChecked(R.allowBackwards != 0);
        break;
    case StyledGrid:
        for (int i = 0; i < 4; ++i)
            m_styleRadios[i]->setChecked(R.gridStyle == i);
        break;
    case OpinionBoard:
        m_colourList->SetColumnText(0, R.colourText1);
        break;
    default:
        break;
    }
    if (m_chosenKind == MatchPairs)
        for (int i = 0; i < 3; ++i)
            m_pairLayoutRadios[i]->setChecked(R.pairLayout == i);
    // Hidden letters use the same three radio buttons as the matching pairs, but they show
    // letterLabels here instead of pairLayout.
    if (m_chosenKind == HiddenLetters)
        for (int i = 0; i < 3; ++i)
            m_pairLayoutRadios[i]->setChecked(R.letterLabels == i);
}

// --- check boxes and radios ---

void CCreateDlg::OnCheckClicked(int id) {
    if (m_chosenKind == WizardKind::None)
        return;
    CWizardSettings& R = Chosen();
    // The header flags are 32-bit numbers and the other flags single bytes, so the switch sets one
    // of two pointers and the toggle below works through whichever is set.
    BYTE* flag = nullptr;
    int32_t* number = nullptr;
    QCheckBox* box = qobject_cast<QCheckBox*>(m_controls.value(id));
    switch (id) {
    case IDC_UPPER_CASE:
        flag = &R.upperCase;
        break;
    case IDC_BACKWARDS:
        flag = &R.allowBackwards;
        break;
    case IDC_SEQUENCE_CHECK_1:
        flag = &R.sequenceFlags[1];
        break;
    case IDC_SEQUENCE_CHECK_2:
        flag = &R.sequenceFlags[0];
        break;
    case IDC_HEADER_ROW:
        number = &R.headerRow;
        break;
    case IDC_HEADER_COLUMN:
        number = &R.headerColumn;
        break;
    default:
        // The sums' boxes are found by id: 12023 to 12026 are the operations and 12027 to 12029
        // the levels, so 12028 toggles sumLevels[1].
        if (id >= 12023 && id <= 12026)
            flag = &R.sumOperations[id - 12023];
        else if (id >= 12027 && id <= 12029)
            flag = &R.sumLevels[id - 12027];
        break;
    }
    bool now = false;
    if (flag) {
        *flag = *flag ? 0 : 1;
        now = *flag != 0;
    } else if (number) {
        *number = *number ? 0 : 1;
        now = *number != 0;
    } else {
        // An id that matches no flag changes nothing and starts no new preview.
        return;
    }
    // The record is toggled first and the box is then set to the record's value, so the two agree
    // whether or not the click had already changed the box. Without a box the record still
    // changes.
    if (box)
        box->setChecked(now);
    RegeneratePreview();
}

void CCreateDlg::OnNumberMode(int id) {
    // The position in this array is the stored mode, 0 for integers up to 3 for the normal
    // distribution. Its order must match that of m_numberModeRadios.
    const int ids[4] = {IDC_NUMBER_INTEGERS, IDC_NUMBER_LIST, IDC_NUMBER_DECIMALS, IDC_NUMBER_NORMAL};
    for (int i = 0; i < 4; ++i) {
        m_numberModeRadios[i]->setChecked(ids[i] == id);
        if (ids[i] == id)
            GetKindSettings(WizardKind::RandomNumbers).numberMode = i;
    }
    // The mode is already stored by now, so the preview uses both the new mode and the numbers
    // currently in the edits.
    ReadControls();
    RegeneratePreview();
}

void CCreateDlg::OnStyle(int id) {
    // The four style ids must follow one another, and the caller must pass one of them:
    // IDC_STYLE_0 + 2 stores style 2.
    GetKindSettings(WizardKind::StyledGrid).gridStyle = id - IDC_STYLE_0;
    for (int i = 0; i < 4; ++i)
        m_styleRadios[i]->setChecked(IDC_STYLE_0 + i == id);
    ReadControls();
    RegeneratePreview();
}

void CCreateDlg::OnTrackSide(int id) {
    // The stored side is the position plus one, from 1 to 4. The last two ids are out of numeric
    // order, so 12054 gives side 3 and 12053 side 4; sorting the array would swap them.
    const int ids[4] = {12051, 12052, 12054, 12053};
    for (int i = 0; i < 4; ++i) {
        m_trackSideRadios[i]->setChecked(ids[i] == id);
        if (ids[i] == id)
            GetKindSettings(WizardKind::Track).trackSide = i + 1;
    }
    ReadControls();
    RegeneratePreview();
}

// --- sequences ---

void CCreateDlg::OnSequenceEdit(int id) {
    // The terms must be in the record first, because the two label methods compute from the record
    // and not from the edits.
    ReadControls();
    // Ids 12016 to 12018 are the first sequence's edits, and any other id counts as the second's.
    // The label method also switches its sequence on, so editing a term of a sequence that was off
    // brings it back.
    if (id >= 12016 && id <= 12018)
        ShowFirstSequence();
    else
        ShowSecondSequence();
    RegeneratePreview();
}

namespace {
// Shows the first five values of a + b·n + c·n², for n from 1 to 5. With a = 1, b = 2 and c = 3
// the text is "= 6, 17, 34, 57, 86, ...".
QString Terms(int a, int b, int c) {
    QString text = QStringLiteral("= ");
    for (int n = 1; n <= 5; ++n)
        text += IntToString(a + n * (b + c * n)) + QStringLiteral(", ");
    return text + QStringLiteral("...");
}
} // namespace

void CCreateDlg::ShowFirstSequence() {
    CWizardSettings& R = GetKindSettings(WizardKind::Sequence);
    m_firstSequenceLabel->setText(Terms(R.sequenceTerms[0], R.sequenceTerms[1], R.sequenceTerms[2]));
    // Flag and box are set together; if the flag alone were set, the next ReadControls would take
    // the old state back from the box.
    R.sequenceFlags[1] = 1;
    m_sequenceCheck1->setChecked(true);
}

void CCreateDlg::ShowSecondSequence() {
    CWizardSettings& R = GetKindSettings(WizardKind::Sequence);
    m_secondSequenceLabel->setText(Terms(R.sequenceTerms[3], R.sequenceTerms[4], R.sequenceTerms[5]));
    R.sequenceFlags[0] = 1;
    m_sequenceCheck2->setChecked(true);
}

// --- spins of the random numbers and the opinion board, and the choice presets ---

void CCreateDlg::OnDecimalsSpin(int delta) {
    int32_t& places = GetKindSettings(WizardKind::RandomNumbers).decimalPlaces;
    // A positive delta counts down and a negative one up, and OnColourCountSpin works the same
    // way. The places stay between 0 and 8, and each call moves them by one whatever the size of
    // the delta.
    if (delta > 0 && places > 0)
        --places;
    else if (delta < 0 && places < 8)
        ++places;
    m_decimalsValue->setText(IntToString(places));
    ReadControls();
    RegeneratePreview();
}

void CCreateDlg::OnColourCountSpin(int delta) {
    int32_t& count = GetKindSettings(WizardKind::OpinionBoard).colourCount;
    // The count stays between 2 and 10. The text numbers in OnChoicePreset depend on exactly this
    // range.
    if (delta > 0 && count > 2)
        --count;
    else if (delta < 0 && count < 10)
        ++count;
    m_colourCountValue->setText(IntToString(count));
    // The preset is filled in again for the new count, which replaces lines the teacher had typed.
    // It also does the reading and the preview.
    OnChoicePreset();
}

void CCreateDlg::OnChoicePreset() {
    // A combo box without a selection reports -1, and the lines are then left as they are.
    const int s = m_colourCombo->currentIndex();
    if (s < 0)
        return;
    CWizardSettings& R = GetKindSettings(WizardKind::OpinionBoard);
    QString lines;
    if (s == 0) {
        for (int i = 1; i <= R.colourCount; ++i)
            lines += IntToString(i) + QStringLiteral("\r\n");
    } else {
        // Each further preset has nine texts, one for each count from 2 to 10. Preset 1 with two
        // colours is 2 + 9 + 1235 = 1246, with ten colours 1254, and preset 2 starts at 1255.
        QString text = GetText(R.colourCount + 9 * s + 1235);
        text.replace(u'|', u'\n');
        QStringList pieces;
        SplitAtControlChars(text, pieces);
        // The pieces are added from last to first, so a text "a|b|c" fills the list with c, b, a.
        for (qsizetype i = pieces.size() - 1; i >= 0; --i)
            lines += pieces[i] + QStringLiteral("\r\n");
    }
    m_colourList->SetColumnText(0, lines);
    // The record takes the lines as the list shows them, also while the page is being built and
    // its controls are not read yet.
    R.colourText1 = lines;
    ReadControls();
    RegeneratePreview();
}

// --- quiz questions ---

void CCreateDlg::RefreshQuestionList() {
    if (m_chosenKind != WizardKind::Quiz)
        return;
    const QList<CQuestion>& questions = GetKindSettings(WizardKind::Quiz).questions;
    // The selection is cleared and set again below. Blocked signals keep that from being taken for
    // the teacher choosing another question.
    const QSignalBlocker block(m_questionList);
    for (int i = 0; i < questions.size(); ++i) {
        // Existing rows are reused. The tree returns null past its last row, and only then is a
        // new one made, with its number in the first column.
        QTreeWidgetItem* row = m_questionList->topLevelItem(i);
        if (!row) {
            row = new QTreeWidgetItem({IntToString(i + 1)});
            m_questionList->addTopLevelItem(row);
        }
        const CQuestion& q = questions[i];
        QStringList shown;
        // Empty answers before the last filled one are shown too, so "a", an empty one and "c"
        // appear as "a, , c".
        for (int a = 0; a < q.answerCount && a < CQuestion::kAnswerCount; ++a)
            shown << q.answers[a];
        const QString answers = shown.join(QStringLiteral(", "));
        if (row->text(1) != q.question)
            row->setText(1, q.question);
        if (row->text(2) != answers)
            row->setText(2, answers);
    }
    // The list hands each row it lets go of back, to go here.
    while (m_questionList->topLevelItemCount() > questions.size()) {
        const std::unique_ptr<QTreeWidgetItem> gone(
            m_questionList->takeTopLevelItem(m_questionList->topLevelItemCount() - 1));
    }
    m_questionList->clearSelection();
    if (QTreeWidgetItem* current = m_questionList->topLevelItem(m_currentQuestion))
        current->setSelected(true);
}

void CCreateDlg::OnQuestionSelected(int row) {
    // Choosing the current question again does nothing, and a row outside the list, such as -1 for
    // none, is ignored.
    if (m_chosenKind != WizardKind::Quiz || row == m_currentQuestion || row < 0 ||
        row >= GetKindSettings(WizardKind::Quiz).questions.size())
        return;
    // ReadControls leaves the quiz's open answer editor alone, so it is closed here; otherwise the
    // text being typed would miss the question it belongs to.
    m_entryList->CommitEdit();
    // This must come before the index changes, or the old question's text and answers would be
    // stored over the newly chosen one.
    ReadControls();
    m_currentQuestion = row;
    WriteControls();
    RefreshQuestionList();
    RegeneratePreview();
}

void CCreateDlg::OnNewQuestion() {
    if (m_chosenKind != WizardKind::Quiz)
        return;
    ReadControls();
    // The index now points one past the last question, and WriteControls appends the empty
    // question there and shows it.
    m_currentQuestion = int(GetKindSettings(WizardKind::Quiz).questions.size());
    WriteControls();
    RegeneratePreview();
    RefreshQuestionList();
}

void CCreateDlg::OnDeleteQuestion() {
    QList<CQuestion>& questions = GetKindSettings(WizardKind::Quiz).questions;
    if (m_chosenKind != WizardKind::Quiz || questions.size() < 2 || m_currentQuestion >= questions.size())
        return;
    // The controls are not read first, since they show the very question that is being removed.
    questions.removeAt(m_currentQuestion);
    // After a removal the following question moves into the same index. Only when the last one
    // went must the index step back: removing index 2 of three leaves two questions and makes 1
    // current.
    if (m_currentQuestion >= questions.size())
        --m_currentQuestion;
    WriteControls();
    RegeneratePreview();
    RefreshQuestionList();
}

void CCreateDlg::OnMoveQuestion(int step) {
    QList<CQuestion>& questions = GetKindSettings(WizardKind::Quiz).questions;
    if (m_chosenKind != WizardKind::Quiz)
        return;
    if (step < 0 && m_currentQuestion <= 0)
        return;
    if (step > 0 && m_currentQuestion >= questions.size() - 1)
        return;
    // The shown texts are stored before the swap, while the index still names the question they
    // belong to.
    ReadControls();
    // The step must be -1, 0 or 1, because the checks above only make sure that there is a
    // neighbour on that side. The index then follows the moved question, so it stays the current
    // one.
    questions.swapItemsAt(m_currentQuestion, m_currentQuestion + step);
    m_currentQuestion += step;
    WriteControls();
    RegeneratePreview();
    RefreshQuestionList();
}

void CCreateDlg::OnAnswerPreset(int id) {
    if (m_chosenKind != WizardKind::Quiz)
        return;
    // All the old answers and their marks go first, so nothing remains below the two preset ones
    // and neither is marked correct.
    for (int i = 0; i < CQuestion::kAnswerCount; ++i) {
        m_entryList->SetItemText(i, 0, QString());
        m_entryList->SetCheck(i, false);
    }
    // The first button offers yes and no, the second true and false.
    const bool yesNo = id == IDC_ANSWER_PRESET_A;
    m_entryList->SetItemText(0, 0, GetText(yesNo ? kTextYes : kTextTrue));
    m_entryList->SetItemText(1, 0, GetText(yesNo ? kTextNo : kTextFalse));
    ReadControls();
    RegeneratePreview();
}

// --- the picture menu ---

void CCreateDlg::OnPictureMenu(int id) {
    if (m_chosenKind == WizardKind::None)
        return;
    CWizardSettings& R = Chosen();
    const WizardKind k = m_chosenKind;
    const auto setQuestionPicture = [&](const QString& path) {
        if (m_currentQuestion >= R.questions.size())
            R.questions.append(CQuestion());
        CQuestion& q = R.questions[m_currentQuestion];
        q.picturePath = path;
        // A mode other than 0 marks the question as having a picture: ID_PICTURE_ASPECT refuses
        // mode 0, and ID_PICTURE_REMOVE sets mode and layout back to 0.
        q.pictureMode = 2;
        q.layout = 5;
    };
    switch (id) {
    case ID_PICTURE_FROM_FILE: {
        CFileDialog dialog(true, QStringLiteral("*.*"), QString(), 0,
                           GetText(155) + QStringLiteral("|*.jpg;*.jpeg;*.bmp;*.gif;*.png||"), this);
        if (dialog.DoModal() != IDOK)
            return;
        const QString path = dialog.GetPathName();
        const QString picked = PickedPicture(path);
        if (k == WizardKind::PictureGrid) {
            R.picturePath = picked;
        } else if (k == WizardKind::Quiz) {
            setQuestionPicture(picked);
        } else if (k == WizardKind::Track) {
            auto picture = std::make_unique<CwImage>();
            // PickedPicture returns the path unchanged when the file could not be copied.
            // Comparing the two therefore tells whether the picture lies in the media folder.
            picture->SetFolder(picked == path ? TempFolder() : MediaFolder());
            if (picture->LoadFile(picked) && picture->HasImage()) {
                wiztile entry;
                entry.text = QFileInfo(path).completeBaseName();
                // The entry holds a bare pointer and m_pictures owns the image. Moving the
                // unique_ptr there does not move the image itself, so the pointer stays valid
                // while m_pictures keeps it.
                entry.pictures[wiztile::Cover] = picture.get();
                R.entries.append(entry);
                m_pictures.push_back(std::move(picture));
                // The entry was appended straight to the record, so the list has to be told to
                // show it.
                m_entryList->Refresh();
            }
        }
        RegeneratePreview();
        break;
    }
    case ID_PICTURE_FROM_CLIPBOARD: {
        auto picture = std::make_unique<CwImage>();
        picture->SetFolder(TempFolder());
        if (!picture->PasteFromClipboard() || !picture->HasImage())
            return;
        // A name without a folder is completed with the temporary folder, because PickedPicture
        // needs a path that can be found.
        QString name = picture->GetFileName();
        if (QFileInfo(name).isRelative())
            name = TempFolder() + name;
        const QString picked = PickedPicture(name);
        if (k == WizardKind::PictureGrid)
            R.picturePath = picked;
        else if (k == WizardKind::Quiz)
            setQuestionPicture(picked);
        if (k != WizardKind::Track) {
            // The other kinds keep only a path in the record, so the pasted image can go. A track
            // keeps the image for its new entry.
            picture.reset();
        } else {
            // The entry shows the pasted pixels and names the activity's copy of them.
            if (picked != name) {
                picture->SetFolder(MediaFolder());
                picture->SetFile(picked);
            }
            wiztile entry;
            // A pasted picture has no file name chosen by the teacher, so the entry takes a fixed
            // text instead of the base name used for a picked file.
            entry.text = GetText(507);
            entry.pictures[wiztile::Cover] = picture.get();
            R.entries.append(entry);
            m_pictures.push_back(std::move(picture));
            m_entryList->Refresh();
        }
        RegeneratePreview();
        break;
    }
    case ID_PICTURE_ASPECT: {
        if (k != WizardKind::Quiz || m_currentQuestion >= R.questions.size())
            return;
        CQuestion& q = R.questions[m_currentQuestion];
        if (q.pictureMode == 0 || q.picturePath.isEmpty())
            return;
        // A path read with an activity opens only as one of the activity's own media names.
        QString path = q.picturePath;
        // The paths in m_pickedPaths were chosen in this run of the dialog but could not be
        // copied, so they are opened as they stand.
        if (!m_pickedPaths.contains(path)) {
            if (!IsOwnMediaName(path) || MediaFolder().isEmpty())
                return;
            path = MediaFolder() + path;
        }
        CwImage picture;
        if (!picture.Load(path, q.pictureMode) || !picture.HasImage())
            return;
        picture.SetBackgroundColour(RGB(255, 255, 255));
        CImageAspectDlg dialog(this);
        // The dialog works on this local image through a pointer, so the image is declared before
        // it and outlives it. Only after OK is the new mode taken into the question.
        dialog.m_picture = &picture;
        if (dialog.DoModal() == IDOK) {
            q.pictureMode = picture.GetAspectMode();
            RegeneratePreview();
        }
        break;
    }
    case ID_PICTURE_REMOVE: {
        if (k != WizardKind::Quiz || m_currentQuestion >= R.questions.size())
            return;
        CQuestion& q = R.questions[m_currentQuestion];
        // Only the question's reference to the picture is cleared; the file itself is not deleted
        // here.
        q.picturePath.clear();
        q.pictureMode = 0;
        q.layout = 0;
        RegeneratePreview();
        break;
    }
    default:
        break;
    }
}

// --- picture paths read with an activity ---

QString CCreateDlg::MediaFolder() const {
    // An empty result means there is no media folder yet, and callers test for it before building
    // a path. Any other result ends in a slash, so a file name can be appended directly.
    if (!m_newWall || m_newWall->m_folder.isEmpty())
        return QString();
    const QString& folder = m_newWall->m_folder;
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString CCreateDlg::KeepPicture(const QString& file) {
    const QString folder = MediaFolder();
    if (folder.isEmpty())
        return QString();
    // The numbering uses the counter that m_lastMediaNumber points to, if there is one, and
    // otherwise the dialog's own.
    return KeepAsOwnMedia(file, folder, m_lastMediaNumber ? *m_lastMediaNumber : m_ownMediaNumber);
}

QString CCreateDlg::PickedPicture(const QString& file) {
    // The picture becomes the activity's own: the record names its copy in the activity's media
    // folder, which reopening the wizard, converting and the saved file find. A file that cannot
    // be copied is used as picked, for this run of the dialog only.
    const QString kept = KeepPicture(file);
    if (!kept.isEmpty())
        return kept;
    // The path is remembered so that the aspect dialog can still open the picture under its full
    // path.
    m_pickedPaths << file;
    return file;
}

void CCreateDlg::AdmitRecordPictures(CWizardSettings& record) {
    // The order matters: the first step gives pictures it can keep an own media name, and the
    // second takes out each path that still lacks one. Reversed, there would be nothing left to
    // copy.
    KeepPagePictures(record);
    HoldForeignPaths(record);
}

void CCreateDlg::KeepPagePictures(CWizardSettings& record) {
    const QString folder = MediaFolder();
    if (folder.isEmpty())
        return;
    // The program's own files: the activity's media folder, and the temporary folder where the
    // word lists and the clipboard put the pictures they take. A path anywhere else may have come
    // with a file, and is held back.
    const auto cleaned = [](const QString& path) {
        // Both sides of the comparison go through this, so a relative part or a trailing slash
        // makes no difference: "/m/x/../" becomes "/m".
        return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    };
    // The media folder must stay first, because the check further down takes front() for it.
    const QStringList ownFolders = {cleaned(folder), cleaned(TempFolder())};
    record.ForEachPicturePath([&](QString& path, int) {
        if (path.isEmpty() || IsOwnMediaName(path) || !record.MayOpenPicture(path))
            return;
        QString file;
        const QFileInfo info(path);
        // A bare name is looked up in the media folder. A full path counts only if its folder is
        // exactly one of the two, so a file in a subfolder does not match.
        if (IsMediaFolderName(path))
            file = folder + path;
        else if (info.isAbsolute() && IsMediaFolderName(info.fileName()) &&
                 ownFolders.contains(QDir::cleanPath(info.absolutePath())))
            file = path;
        // A path that leads to no file stays as it is, and HoldForeignPaths then sets it aside.
        if (file.isEmpty() || !QFileInfo(file).isFile())
            return;
        // A file of the media folder under an own name is named so; any other is copied there.
        const QFileInfo found(file);
        // Both conditions are needed: a file with an own name that lies in the temporary folder
        // must still be copied.
        if (IsOwnMediaName(found.fileName()) && QDir::cleanPath(found.absolutePath()) == ownFolders.front()) {
            path = found.fileName();
            return;
        }
        const QString kept = KeepPicture(file);
        if (!kept.isEmpty())
            path = kept;
    });
}

void CCreateDlg::HoldForeignPaths(CWizardSettings& record) {
    const auto foreign = [](const QString& path) { return !path.isEmpty() && !IsOwnMediaName(path); };
    if (foreign(record.picturePath)) {
        m_heldPicturePath = record.picturePath;
        record.picturePath.clear();
    }
    if (foreign(record.trackEndText)) {
        // This field is treated as a picture path like the others, so any text in it that is not
        // an own media name is set aside.
        m_heldTrackEnd = record.trackEndText;
        record.trackEndText.clear();
    }
    m_heldQuestionPaths.clear();
    for (CQuestion& q : record.questions) {
        // An entry is added for questions without a held path as well, so that positions here
        // match positions in the record. The path is taken before it is cleared below.
        m_heldQuestionPaths.append({q.question, foreign(q.picturePath) ? q.picturePath : QString()});
        if (foreign(q.picturePath))
            q.picturePath.clear();
    }
}

void CCreateDlg::RestoreHeldPaths(CWizardSettings& record) const {
    // Only empty fields are filled, so a picture chosen in the dialog takes precedence over the
    // held one.
    if (record.picturePath.isEmpty())
        record.picturePath = m_heldPicturePath;
    if (record.trackEndText.isEmpty())
        record.trackEndText = m_heldTrackEnd;
    for (int i = 0; i < record.questions.size() && i < m_heldQuestionPaths.size(); ++i) {
        CQuestion& q = record.questions[i];
        const auto& [text, path] = m_heldQuestionPaths[i];
        // The question at this position must still have the same text. If questions were moved or
        // deleted, a held path is not given to a question with a different text.
        if (!path.isEmpty() && q.picturePath.isEmpty() && q.question == text)
            q.picturePath = path;
    }
}

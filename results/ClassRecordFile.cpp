// The class-record file: the record's stream (tag, result sets, pupils, session options, register
// settings), its reading into a separate content that replaces the class and the sets only once
// it was read whole, the file's open and save through the zip container, and the question whether
// to save a changed class.

#include "results/ClassRecordFile.h"
#include "platform/framework/WaitCursor.h"

#include "document/Archive.h"
#include "document/Compress.h"
#include "document/ReadFailure.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/MessageBox.h"
#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/ClassSession.h"
#include "results/DataSet.h"
#include "results/MedalSet.h"
#include "results/TextSet.h"
#include "services/AppServices.h"
#include "services/Log.h"
#include "services/TextHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <set>

namespace {

// The fewest bytes a stored pupil takes: number, address, four empty strings.
constexpr qint64 kPupilBytes = 4 + 3 + 4;

// The file's name without its extension; text 147 when that is empty.
QString TitleOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString title = dot < 0 ? name : name.left(dot);
    return title.isEmpty() ? GetText(147) : title;
}

} // namespace

// --- the stream ---

ClassRecordLoadResult ReadClassRecord(CArchive& ar, ClassRecordContent& content) {
    const QString tag = ar.ReadString();
    if (ar.Failed())
        return ClassRecordLoadResult::Damaged;
    if (tag == QLatin1String(kOldClassRecordTag))
        content.oldTag = true;
    else if (tag != QLatin1String(kClassRecordTag))
        return ClassRecordLoadResult::UnknownTag;

    if (!ReadResultSets(ar, content.sets))
        return ClassRecordLoadResult::Damaged;

    const int32_t count = ar.ReadInt();
    const qint64 left = ar.BytesLeft();
    if (ar.Failed() || count < 0 || count > CClass::kPupilSlots ||
        (left >= 0 && count * kPupilBytes > left)) {
        ar.Fail(kArchiveGeneric);
        return ClassRecordLoadResult::Damaged;
    }
    if (!ar.Charge(CClass::kPupilSlots, qint64(sizeof(CStudent)) + 64, "pupils"))
        return ClassRecordLoadResult::Damaged;
    std::set<int> ids;
    content.pupils.reserve(CClass::kPupilSlots);
    for (int32_t i = 0; i < count; ++i) {
        auto pupil = std::make_unique<CStudent>();
        pupil->Serialize(ar);
        if (ar.Failed())
            return ClassRecordLoadResult::Damaged;
        // Answers are kept by pupil id: two pupils with one id would share them.
        if (!ids.insert(pupil->m_id).second) {
            ar.Fail(kArchiveGeneric);
            return ClassRecordLoadResult::Damaged;
        }
        content.pupils.push_back(std::move(pupil));
    }

    content.secondRegisterOption = ar.ReadInt();
    content.identifyByCode = ar.ReadInt();
    content.forenameLock = ar.ReadInt();
    content.surnameLock = ar.ReadInt();
    content.codeLock = ar.ReadInt();
    if (!content.oldTag)
        content.nameStyle = ar.ReadInt();
    if (ar.Failed())
        return ClassRecordLoadResult::Damaged;

    // The class always has all its slots: the missing ones are vacant, with ids that neither a
    // pupil nor an answer of the sets uses (a new slot must not inherit someone's answers).
    std::vector<CRecordSet*> sets;
    for (const std::unique_ptr<CRecordSet>& set : content.sets)
        sets.push_back(set.get());
    CollectAnswerIds(sets, ids);
    int next = 0;
    while (int(content.pupils.size()) < CClass::kPupilSlots) {
        while (ids.count(next))
            ++next;
        content.pupils.push_back(std::make_unique<CStudent>(next));
        ids.insert(next);
    }
    return ClassRecordLoadResult::Read;
}

void WriteClassRecord(CArchive& ar, CClass& list, const CClassSession* session) {
    ar.WriteString(QString::fromLatin1(kClassRecordTag));
    WriteResultSets(ar, session);
    ar.WriteInt(list.GetStudentCount());
    for (int i = 0; i < list.GetStudentCount(); ++i)
        list.GetStudent(i)->Serialize(ar);
    ar.WriteInt(session && session->GetSecondRegisterOption() ? 1 : 0);
    ar.WriteInt(session && session->IsIdentifyByCode() ? 1 : 0);
    ar.WriteInt(list.m_forenameLock);
    ar.WriteInt(list.m_surnameLock);
    ar.WriteInt(list.m_codeLock);
    ar.WriteInt(list.m_nameStyle);
}

void ApplyClassRecord(ClassRecordContent& content, CClass& list, CClassSession* session) {
    list.UnbindAll();
    if (session)
        session->ReplaceResultSets(std::move(content.sets));
    content.sets.clear();
    list.TakePupils(std::move(content.pupils));
    content.pupils.clear();
    if (session) {
        session->SetSecondRegisterOption(content.secondRegisterOption != 0);
        session->SetIdentifyByCode(content.identifyByCode != 0);
    }
    list.m_forenameLock = content.forenameLock;
    list.m_surnameLock = content.surnameLock;
    list.m_codeLock = content.codeLock;
    if (!content.oldTag)
        list.m_nameStyle = content.nameStyle;
    // Every pupil's keypad key made again; a slot without names or code keeps the empty key it was
    // made with (rebuilding it would only ask every set about the slot once more).
    for (int i = 0; i < list.GetStudentCount(); ++i) {
        CStudent* pupil = list.GetStudent(i);
        if (!pupil->m_code.isEmpty() || !pupil->m_surname.isEmpty() || !pupil->m_forename.isEmpty() ||
            !pupil->m_displayName.isEmpty())
            pupil->UpdateKeypadKey();
    }
    list.ClearChanged();
}

// --- the file ---

bool OpenClassRecordStream(const QByteArray& stream, CClass& list) {
    ClassRecordContent content;
    {
        CArchive ar{QByteArrayView(stream)};
        switch (ReadClassRecord(ar, content)) {
        case ClassRecordLoadResult::Read:
            break;
        case ClassRecordLoadResult::UnknownTag: {
            // Another version's class record, or no class record at all: the message says which.
            CArchive again{QByteArrayView(stream)};
            const bool ownFamily = IsOwnFamilyTag(StoredFileKind::ClassRecord, again.ReadString());
            AfxMessageBox(UnknownTagMessage(StoredFileKind::ClassRecord, ownFamily), kReadFailureBox);
            return false;
        }
        case ClassRecordLoadResult::Damaged:
            AppendToLog(QStringLiteral("Class record damaged"));
            AppendToLog(DamagedStreamLogLine(ar));
            AfxMessageBox(DamagedStreamMessage(ar), kReadFailureBox);
            return false;
        }
    }
    ApplyClassRecord(content, list, list.GetSession());
    // The register shows the names as its name style makes them.
    list.UpdateAllDisplayNames();
    list.ClearChanged();
    return true;
}

bool OpenClassRecordFile(const QString& path, CClass& list) {
    AppendToLog(QStringLiteral("Open ZCR"));
    QByteArray stream;
    QString reason;
    if (!MyCompress().DecompressToMemory(path, stream, &reason)) {
        if (LooksLikeZip(path)) {
            // A zip that cannot be unpacked is a damaged record, not a plain stream.
            AppendToLog(UnpackFailureLogLine(reason));
            AfxMessageBox(UnpackFailureMessage(), kReadFailureBox);
            return false;
        }
        // Not a zip: the plain stream of an older copy.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > MyCompress::kMaxUnpackedSize) {
            AfxMessageBox(GetText(139) + QStringLiteral("\r\n") + path, kReadFailureBox);
            return false;
        }
        stream = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            AppendToLog(QStringLiteral("Open failed: ") + path + QStringLiteral(": ") + file.errorString());
            AfxMessageBox(GetText(139) + QStringLiteral("\r\n") + path, kReadFailureBox);
            return false;
        }
    }
    if (!OpenClassRecordStream(stream, list))
        return false;
    list.m_path = path;
    list.m_name = TitleOf(path);
    list.ClearChanged();
    return true;
}

bool SaveClassRecordFile(const QString& path, CClass& list) {
    AppendToLog(QStringLiteral("Save ZCR"));
    CWaitCursor wait;
    QByteArray stream;
    {
        CArchive ar(&stream);
        WriteClassRecord(ar, list, list.GetSession());
        ar.Flush();
        if (ar.Failed()) {
            AfxMessageBox(GetText(140) + QStringLiteral("\r\n") + path, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    QString reason;
    const QFileInfo existing(path);
    if ((existing.exists() && !existing.isFile()) || !MyCompress().CompressBytes(stream, path, &reason)) {
        if (reason.isEmpty())
            reason = path;
        AppendToLog(QStringLiteral("Save failed: ") + reason);
        // The class stays changed; the earlier file is still whole. The teacher reads the file's
        // name; the reason, in the system's words, is the log's.
        list.SetChanged();
        AfxMessageBox(GetText(140) + QStringLiteral("\r\n") + path, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    list.m_path = path;
    list.ClearChanged();
    return true;
}

// --- the question before a changed class is given up ---

bool CClass::SaveModified(bool mayCancel) {
    if (!IsChanged())
        return true;
    const QString name = m_name.isEmpty() ? GetText(1753).toLower() : m_name;
    const int answer = AfxMessageBox(GetText(149).replace(QStringLiteral("%1"), name),
                                     (mayCancel ? MB_YESNOCANCEL : MB_YESNO) | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    if (answer != IDYES)
        return true;
    const QString proposed = m_path.isEmpty() ? GetText(147) + QStringLiteral(".zcr") : m_path;
    CFileDialog dialog(false, QStringLiteral("zcr"), proposed, OFN_OVERWRITEPROMPT,
                       GetText(1753) + QStringLiteral("|*.zcr||"));
    if (dialog.DoModal() != IDOK || dialog.GetPathName().isEmpty())
        return false;
    // A failed save has shown its message; the class stays changed and the caller does not go on.
    return SaveClassRecordFile(dialog.GetPathName(), *this);
}

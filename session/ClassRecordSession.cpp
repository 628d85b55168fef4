// The class record's session part: a record keeps the session's result sets and its two register
// options (pupils identified by code, handsets bound by stored address) beside the class list, so
// writing a record and putting a read one in place are done here, with the session.

#include "document/Archive.h"
#include "results/Class.h"
#include "results/ClassRecordFile.h"
#include "session/Interactive.h"

void WriteClassRecord(CArchive& ar, CClass& list, const CInteractive* session) {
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

void ApplyClassRecord(ClassRecordContent& content, CClass& list, CInteractive* session) {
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

// The first-generation handsets outside the games: the class register's sign-in modes (pupil card,
// name entry, name picking, teams, buzzer, data entry) and the result review screens.

#include "handsets/FirstGenReceiver.h"

void CInterface_KV1::ShowSignInScreen(CChip*, int) {}
int CInterface_KV1::ProcessSignInInput(int) {
    return 0;
}
void CInterface_KV1::ShowPupilCard(CChip*) {}
void CInterface_KV1::ShowNameEntry(CChip*) {}
void CInterface_KV1::ShowPickName(CChip*, bool) {}
void CInterface_KV1::ShowTeamScreen(CChip*) {}
void CInterface_KV1::ShowDataEntry(CChip*) {}
void CInterface_KV1::ShowDataHeader(CChip*, CDataSet*) {}
void CInterface_KV1::ShowTextValue(CChip*) {}
void CInterface_KV1::ShowScoreValue(CChip*) {}
void CInterface_KV1::ShowDateValue(CChip*) {}
void CInterface_KV1::ShowChoiceValue(CChip*, int) {}
void CInterface_KV1::ShowListValue(CChip*) {}
void CInterface_KV1::OnSignInKey(CChip*, const CKeyCom&) {}
void CInterface_KV1::OnPickNameKey(CChip*, const CKeyCom&) {}
void CInterface_KV1::OnTeamKey(CChip*, const CKeyCom&) {}
void CInterface_KV1::OnBuzzerKey(const CKeyCom&, CChip*, uint32_t) {}
void CInterface_KV1::OnDataEntryKey(CChip*, const CKeyCom&) {}
void CInterface_KV1::ShowReviewAnswer(CChip*, int, QString, QString, int) {}
void CInterface_KV1::ShowReviewScore(CChip*, int, int, int) {}
void CInterface_KV1::ShowReviewChoice(CChip*, QString, QString) {}
void CInterface_KV1::SignalAllHandsets(int) {}
void CInterface_KV1::RefreshAllHandsets(CDocument*) {}
void CInterface_KV1::RequestReactivation() {}
QString CInterface_KV1::GetGameTitle(int) {
    return {};
}

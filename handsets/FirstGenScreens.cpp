// The first-generation handsets' game screens, composed in the message buffer and queued for one
// handset or as animation frames for all of them.

#include "handsets/FirstGenReceiver.h"

void CInterface_KV1::ShowPollScreen(CChip*) {}
void CInterface_KV1::ShowQuizScreen(CChip*) {}
void CInterface_KV1::ShowSelfPacedScreen(CChip*) {}
void CInterface_KV1::ShowAnswerScreen(CChip*) {}
void CInterface_KV1::ShowOpinionScreen(CChip*) {}
void CInterface_KV1::ShowTextEntryScreen(CChip*, int) {}
void CInterface_KV1::ShowSymbolGrid(CChip*) {}
void CInterface_KV1::ShowJoypadTile(CChip*) {}
void CInterface_KV1::ShowJoypadWord(CChip*) {}
void CInterface_KV1::ShowJoypadChoice(CChip*) {}
void CInterface_KV1::ShowJoypadCross(CChip*) {}
void CInterface_KV1::ShowJoypadPrompt(int) {}
void CInterface_KV1::ShowSignal(CChip*) {}
void CInterface_KV1::PlaySignalPattern() {}

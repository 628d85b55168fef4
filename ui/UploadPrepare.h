#pragma once
// What a save hands to the upload queue: the permission question of Save As, and the record made
// after each save of a shared activity (a temporary copy, its digest, key words, notes and a
// thumbnail of the first view).

#include "services/Upload.h"

#include <QString>

class CWizardSettings;
class CZephkoraDoc;

// CAllowDlg on the wizard settings; true when the teacher allows sharing. Without a configured
// service nothing is asked and nothing is shared.
bool AskSharingPermission(CWizardSettings& wizard);
// Builds the record and queues it (through the application); logs why when it does not.
void PrepareUpload(CZephkoraDoc& document);
// The key words of the activity: the wizard's word text for kinds 3 and 8, else each tile's face
// and marked-face texts, page by page.
QString CollectUploadWordList(CZephkoraDoc& document);

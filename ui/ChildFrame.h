#pragma once
// The child frame of every document window: documents always open maximised in their tab.

#include "platform/framework/MDIChildWnd.h"

class CChildFrame : public CMDIChildWnd {
    Q_OBJECT
public:
    void ActivateFrame(int showCommand = -1) override { CMDIChildWnd::ActivateFrame(SW_SHOWMAXIMIZED); }
};

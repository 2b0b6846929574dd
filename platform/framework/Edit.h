#pragma once
#include "platform/framework/Wnd.h"

// An edit control of a dialog, once DDX_Control has attached it.
class CEdit : public CWnd {
public:
    void LimitText(int nChars = 0);
};

#pragma once
#include "platform/framework/Forward.h"

// The state of one menu item or tool bar button, handed to its command's
// update handler.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);

    // Routes the update through `target`; when no update handler decided the
    // enabled state, the item is enabled exactly when the command has a handler.
    BOOL DoUpdate(CCmdTarget* target, BOOL bDisableIfNoHandler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    HMENU m_pMenu = nullptr;
    CWnd* m_pOther = nullptr;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
};

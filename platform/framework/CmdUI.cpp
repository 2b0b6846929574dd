/*
 * Routes the update of a menu item or button to its handler and applies the resulting state to the
 * menu, if there is one.
 */
#include "platform/framework/CmdUI.h"

#include "platform/framework/CmdTarget.h"
#include "platform/windowing/Menus.h"

void CCmdUI::Enable(BOOL bOn) {
    if (m_pMenu)
        EnableMenuItem(m_pMenu, m_nID, MF_BYCOMMAND | (bOn ? MF_ENABLED : MF_GRAYED));
    // Set even without a menu, so DoUpdate knows a handler decided and skips its default.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
    if (m_pMenu)
        CheckMenuItem(m_pMenu, m_nID, MF_BYCOMMAND | (nCheck ? MF_CHECKED : MF_UNCHECKED));
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL bDisableIfNoHandler) {
    m_bEnableChanged = FALSE;
    const BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (bDisableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{};
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return handled;
}

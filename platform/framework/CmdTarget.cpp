/*
 * Finds and runs the handlers of commands and of their update requests. OnCmdMsg asks the object's
 * message map for an entry, MessageMap::Find searches that map and then its bases, and the entry's
 * Invoke reaches CallCommand or CallUpdateCommandUI, which call the handler with the arguments its
 * signature takes. The root map has a null base, which ends the search.
 */
#include "platform/framework/CmdTarget.h"

#include "platform/framework/CmdUI.h"

#include <cstring>

// ---------------------------------------------------------------------------
// Run-time classes.

const CRuntimeClass CObject::classCObject{"CObject", nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

// ---------------------------------------------------------------------------
// Command targets.

const CRuntimeClass* CCmdTarget::ThisClass() {
    static const CRuntimeClass info{"CCmdTarget", &CObject::classCObject, nullptr};
    return &info;
}

const CRuntimeClass* CCmdTarget::GetRuntimeClass() const { return ThisClass(); }

const MessageMap* CCmdTarget::ThisMessageMap() {
    static const MessageMap map{nullptr, {}};
    return &map;
}

const MessageMap* CCmdTarget::GetMessageMap() const { return ThisMessageMap(); }

// Derived entries are tried before base ones, so a class overrides its base's handler for the same
// message, code and id.
const MessageMapEntry* MessageMap::Find(UINT message, int code, UINT id) const {
    for (const MessageMap* map = this; map; map = map->base)
        for (const MessageMapEntry& entry : map->entries)
            if (entry.Answers(message, code, id))
                return &entry;
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    const MessageMapEntry* entry = FindMessageEntry(WM_COMMAND, nCode, nID);
    if (!entry)
        return FALSE;
    // Must come before any Invoke: CCmdUI::DoUpdate passes a handler info to ask about a command
    // without running it.
    if (pHandlerInfo) {
        *pHandlerInfo = {this, entry};
        return TRUE;
    }
    if (nCode == CN_UPDATE_COMMAND_UI) {
        auto* cmdUI = static_cast<CCmdUI*>(pExtra);
        // Cleared first, so only a handler that sets it again makes this return FALSE, as if none
        // had been found.
        cmdUI->m_bContinueRouting = FALSE;
        entry->Invoke(*this, 0, reinterpret_cast<LPARAM>(cmdUI));
        return !cmdUI->m_bContinueRouting;
    }
    entry->Invoke(*this, 0, 0);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Calls for command handlers; those for window messages are with CWnd.

namespace message_map {

LRESULT CallCommand(CCmdTarget& target, CommandHandler handler, WPARAM, LPARAM) {
    (target.*handler)();
    return 0;
}

LRESULT CallUpdateCommandUI(CCmdTarget& target, UpdateCommandUIHandler handler, WPARAM, LPARAM lParam) {
    (target.*handler)(reinterpret_cast<CCmdUI*>(lParam));
    return 0;
}

}  // namespace message_map

#include "platform/framework/CmdTarget.h"

#include "platform/framework/CmdUI.h"

#include <cstring>
#include <map>
#include <string>

// ---------------------------------------------------------------------------
// Run-time classes.

namespace {
std::map<std::string, const CRuntimeClass*>& ClassRegistry() {
    static std::map<std::string, const CRuntimeClass*> registry;
    return registry;
}
}  // namespace

const CRuntimeClass CObject::classCObject{"CObject", nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return TRUE;
    return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className) {
    auto it = ClassRegistry().find(className ? className : "");
    return it == ClassRegistry().end() ? nullptr : it->second;
}

void RegisterRuntimeClass(const CRuntimeClass* runtimeClass) {
    ClassRegistry().emplace(runtimeClass->m_lpszClassName, runtimeClass);
}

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

const MessageMapEntry* CCmdTarget::FindMessageEntry(UINT message, UINT id, HandlerSignature signature) const {
    for (const MessageMap* map = GetMessageMap(); map; map = map->base)
        for (const MessageMapEntry& entry : map->entries)
            if (entry.message == message && entry.id == id && entry.signature == signature)
                return &entry;
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (nCode == CN_UPDATE_COMMAND_UI) {
        const MessageMapEntry* entry = FindMessageEntry(WM_COMMAND, nID, HandlerSignature::UpdateCommandUI);
        if (!entry)
            return FALSE;
        auto* cmdUI = static_cast<CCmdUI*>(pExtra);
        if (pHandlerInfo) {
            *pHandlerInfo = {this, entry->handler};
            return TRUE;
        }
        cmdUI->m_bContinueRouting = FALSE;
        (this->*entry->handler.updateUI)(cmdUI);
        return !cmdUI->m_bContinueRouting;
    }
    if (nCode != CN_COMMAND)
        return FALSE;
    const MessageMapEntry* entry = FindMessageEntry(WM_COMMAND, nID, HandlerSignature::Command);
    if (!entry)
        return FALSE;
    if (pHandlerInfo) {
        *pHandlerInfo = {this, entry->handler};
        return TRUE;
    }
    (this->*entry->handler.command)();
    return TRUE;
}

/*
 * Creates the document, frame and view classes of a template and connects them. OpenDocumentFile
 * serves both New (null path) and Open: it reuses or creates the single document, makes sure there
 * is a frame, loads or resets the contents and then shows the frame. Template and document point
 * at each other, and whichever is destroyed first clears the other's pointer.
 */
#include "platform/framework/DocTemplate.h"

#include "platform/framework/Document.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/Resources.h"
#include "platform/framework/WinApp.h"
#include "platform/windowing/Windowing.h"
#include "platform/windowing/Windows.h"

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {}

namespace {
// An object of the run-time class, if it is a T.
template <class T>
T* CreateAs(const CRuntimeClass* runtimeClass) {
    CObject* object = runtimeClass ? runtimeClass->CreateObject() : nullptr;
    auto* made = dynamic_cast<T*>(object);
    // Covers both a class that made nothing and an object of the wrong type; deleting null does
    // nothing.
    if (!made) {
        delete object;
        return nullptr;
    }
    NoteCall([&] { return "CreateObject " + std::string(runtimeClass->m_lpszClassName); });
    return made;
}
}  // namespace

CDocument* CDocTemplate::CreateNewDocument() {
    auto* document = CreateAs<CDocument>(m_pDocClass);
    if (!document)
        return nullptr;
    // Through this pointer the document's destructor tells the template that it is gone.
    document->m_pDocTemplate = this;
    return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc) {
    auto* frame = CreateAs<CFrameWnd>(m_pFrameClass);
    if (!frame)
        return nullptr;
    // Carries the view class and the document to LoadFrame, which gets them in no other way.
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewDocTemplate = this;
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;  // the frame deleted itself with its window
    return frame;
}

void CDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    std::string title = AfxExtractSubString(AfxLoadString(m_nIDResource), 1);
    pDocument->SetTitle(title.empty() ? AfxTranslate("Untitled") : title.c_str());
}

CSingleDocTemplate::~CSingleDocTemplate() {
    // Without this the document's destructor would call RemoveDocument on a template that is
    // itself being destroyed.
    if (m_pOnlyDoc)
        m_pOnlyDoc->m_pDocTemplate = nullptr;
    delete m_pOnlyDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* document = nullptr;
    CFrameWnd* frame = nullptr;
    BOOL created = FALSE;
    if (m_pOnlyDoc) {
        document = m_pOnlyDoc;
        // A refusal here leaves the current document and its frame as they were.
        if (!document->SaveModified())
            return nullptr;
        // Null when the main window is missing or is no frame; the reused document then gets a new
        // frame below.
        frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    } else {
        document = CreateNewDocument();
        if (!document) {
            AfxMessageBox(AfxTranslate("Failed to create empty document."), MB_OK | MB_ICONEXCLAMATION);
            return nullptr;
        }
        m_pOnlyDoc = document;
        created = TRUE;
    }
    if (!frame) {
        const BOOL autoDelete = document->m_bAutoDelete;
        document->m_bAutoDelete = FALSE;  // a failed frame must not take the document with it
        frame = CreateNewFrame(document);
        document->m_bAutoDelete = autoDelete;
        if (!frame) {
            AfxMessageBox(AfxTranslate("Failed to create empty document."), MB_OK | MB_ICONEXCLAMATION);
            // The destructor also resets m_pOnlyDoc through RemoveDocument, so the next call
            // starts with a new document. A reused document is kept.
            if (created)
                delete document;
            return nullptr;
        }
    }
    if (!lpszPathName) {
        SetDefaultTitle(document);
        if (!document->OnNewDocument()) {
            // Only a frame made for a new document is destroyed; a reused document keeps its
            // window.
            if (created)
                frame->DestroyWindow();
            return nullptr;
        }
    } else {
        if (!document->OnOpenDocument(lpszPathName)) {
            if (created)
                frame->DestroyWindow();  // the document goes with its last view
            return nullptr;
        }
        // Set only after a successful open, so a refused file never becomes the document's path.
        // It also makes the next File Save ask for a name.
        document->SetOpenedPathName(lpszPathName);
    }
    CWinApp* app = AfxGetApp();
    // The first frame becomes the main window, which is where later calls look for the frame to
    // reuse.
    if (created && app && !app->m_pMainWnd)
        app->m_pMainWnd = frame;
    frame->InitialUpdateFrame(document, bMakeVisible);
    return document;
}

/*
 * Keeps a document's title, path and list of views, and saves its contents. DoSave settles the
 * path, OnSaveDocument writes what Serialize stored, and SetPathName then updates the title and
 * the recent files. The views decide the document's lifetime: removing the last one closes it, and
 * with m_bAutoDelete set it deletes itself. Code that removes views or destroys frames must
 * therefore not touch the document afterwards, unless it has switched that flag off first.
 */
#include "platform/framework/Document.h"

#include "platform/framework/Archive.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/FileAccess.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"
#include "platform/windowing/Catalogue.h"
#include "platform/windowing/FileDialogs.h"
#include "platform/windowing/Windows.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

GYROLITH_IMPLEMENT_RUNTIME_CLASS(CDocument, CCmdTarget, false)

namespace {
// For a box: the steps a user can meet said in the words such boxes have always used.
std::string SaveErrorMessage(const std::string& path, const AtomicWriteFailure& failure) {
    std::string what = failure.what;
    switch (failure.step) {
    // Only an empty path gets the short wording; one such as "folder/", which also names no file,
    // keeps the failure's own text.
    case AtomicWriteStep::NoFileName: what = path.empty() ? Tr("no file name was given") : what; break;
    case AtomicWriteStep::NotRegularFile: what = Tr("it is not a regular file"); break;
    case AtomicWriteStep::CreateTemporary: what = Tr("cannot create a file in its folder"); break;
    case AtomicWriteStep::Write:
    case AtomicWriteStep::Flush: what = Tr("writing failed"); break;
    default: break;
    }
    const std::string quoted = QuotedPath(path, PathShown::Shortened);
    // Zero when the refusal did not come from a system call, as for a path that is not a regular
    // file; the message then ends without a reason.
    if (failure.error)
        // TRANSLATORS: %1 is a file's name, %2 what went wrong, %3 the system's reason.
        return FillIn(Tr("Cannot save %1: %2: %3."), {quoted, what, std::strerror(failure.error)});
    // TRANSLATORS: %1 is a file's name, %2 what went wrong.
    return FillIn(Tr("Cannot save %1: %2."), {quoted, what});
}
}  // namespace

GYROLITH_BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    // clang-format off
    Command(ID_FILE_SAVE, &CDocument::OnFileSave),
    // clang-format on
GYROLITH_END_MESSAGE_MAP(CCmdTarget)

CDocument::~CDocument() {
    // Views may outlive the document and must not keep a pointer to it.
    for (CView* view : m_viewList)
        view->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.clear();
    m_bPathOpenedOnly = FALSE;
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName) {
    std::string error;
    FileHandle file = OpenFileForReading(lpszPathName, error);
    if (!file) {
        AfxMessageBox(error.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Comes after the file has been opened, so a path that cannot be opened leaves the present
    // contents alone.
    DeleteContents();
    CArchive archive(CArchive::load);
    Serialize(archive);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName) {
    CArchive archive(CArchive::store);
    // Everything is serialized into memory before the file is touched. A null path becomes an
    // empty one, which the writer refuses with a message.
    Serialize(archive);
    const std::string path = lpszPathName ? lpszPathName : "";
    AtomicWriteFailure failure;
    if (!WriteFileAtomically(path, archive.StoredBytes(), AtomicWriteOptions{}, failure)) {
        AfxMessageBox(SaveErrorMessage(path, failure).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

void CDocument::OnCloseDocument() {
    const BOOL autoDelete = m_bAutoDelete;
    // With the flag on, the last view to go would bring OnChangedViewList back in here, and the
    // document would be deleted in the middle of this call. The saved value decides at the end.
    m_bAutoDelete = FALSE;  // not while the views go
    // The frames are collected first because m_viewList can change while they are destroyed. A
    // frame that holds two views is listed once, so it is not destroyed twice.
    std::vector<CFrameWnd*> frames;
    for (CView* view : m_viewList)
        if (CFrameWnd* frame = view->GetParentFrame();
            frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    for (CFrameWnd* frame : frames)
        frame->DestroyWindow();
    DeleteContents();
    if (autoDelete)
        delete this;
}

void CDocument::Serialize(CArchive&) {}

BOOL CDocument::SaveModified() { return TRUE; }

// The sender is skipped because it made the change; a null sender updates all views.
void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    for (CView* view : m_viewList)
        if (view != pSender)
            view->OnUpdate(pSender, lHint, pHint);
}

void CDocument::AddView(CView* pView) {
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
    m_viewList.remove(pView);
    pView->m_pDocument = nullptr;
    // Has to come last, since it may delete this document.
    OnChangedViewList();
}

void CDocument::OnChangedViewList() {
    if (m_viewList.empty() && m_bAutoDelete) {
        // The object may no longer exist after this call, so nothing here may use it.
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts() {
    for (CView* view : m_viewList)
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetTitle(LPCSTR lpszTitle) {
    m_strTitle = lpszTitle ? lpszTitle : "";
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU) {
    std::error_code ec;
    // In the folder /work, "maps/../a.dat" becomes /work/a.dat and the title a.dat. The ".." is
    // resolved in the text alone, without following symbolic links. If no absolute path can be
    // formed, the name is kept as given.
    std::filesystem::path path = std::filesystem::absolute(lpszPathName ? lpszPathName : "", ec);
    m_strPathName = ec ? std::string(lpszPathName ? lpszPathName : "") : path.lexically_normal().string();
    SetTitle(std::filesystem::path(m_strPathName).filename().string().c_str());
    if (bAddToMRU)
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(m_strPathName.c_str());
}

BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace) {
    std::string path = lpszPathName ? lpszPathName : "";
    if (path.empty()) {
        CWinApp* app = AfxGetApp();
        // The name proposed in the dialog: the present path, even if it was only opened, or else
        // the title. The user's choice comes back in the same string.
        path = m_strPathName.empty() ? m_strTitle : m_strPathName;
        if (!PromptForFileName(app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr, FileDialogKind::SaveAs,
                               path))
            return FALSE;
    }
    // A failed save changes neither the path nor the title.
    if (!OnSaveDocument(path.c_str()))
        return FALSE;
    // Without bReplace the file is just a copy, and the document keeps its former path. With it,
    // the next File Save writes to the new path without asking.
    if (bReplace) {
        SetPathName(path.c_str());
        m_bPathOpenedOnly = FALSE;
    }
    return TRUE;
}

void CDocument::OnFileSave() { DoSave(m_strPathName.empty() || m_bPathOpenedOnly ? nullptr : m_strPathName.c_str()); }

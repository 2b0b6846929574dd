#pragma once
#include "platform/framework/CmdTarget.h"

#include <list>
#include <string>

constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_SAVE = 57603;

// A document: the data the views show, with its title and path.
class CDocument : public CCmdTarget {
    GYROLITH_RUNTIME_CLASS(CDocument)
    GYROLITH_MESSAGE_MAP()

public:
    CDocument() = default;
    ~CDocument() override;

    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    virtual void Serialize(CArchive& ar);
    virtual BOOL SaveModified();

    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const std::list<CView*>& GetViews() const { return m_viewList; }

    const std::string& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR lpszTitle);
    const std::string& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE);
    // The path of a file the document was opened from.
    void SetOpenedPathName(LPCSTR lpszPathName) {
        SetPathName(lpszPathName);
        m_bPathOpenedOnly = TRUE;
    }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    // Saves under `lpszPathName`, or asks for a name when it is null.
    BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE);
    void OnFileSave();

    BOOL m_bAutoDelete = TRUE;
    CDocTemplate* m_pDocTemplate = nullptr;

protected:
    virtual void OnChangedViewList();
    void UpdateFrameCounts();

    std::string m_strTitle;
    std::string m_strPathName;
    // The path came from Open and nothing was saved there: saving asks for a
    // name, so that a file that was only opened is never overwritten.
    BOOL m_bPathOpenedOnly = FALSE;
    std::list<CView*> m_viewList;
};

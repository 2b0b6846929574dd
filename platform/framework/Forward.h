#pragma once
// Forward declarations of the framework's classes, so that headers name
// each other without including each other.
#include "platform/windowing/WinTypes.h"

class CObject;
struct CRuntimeClass;
class CCmdTarget;
class CCmdUI;
class CWnd;
class CFrameWnd;
class CView;
class CDocument;
class CDocTemplate;
class CSingleDocTemplate;
class CWinApp;
class CCommandLineInfo;
class CRecentFileList;
class CDC;
class CClientDC;
class CPaintDC;
class CPalette;
class CRect;
class CToolBar;
class CDialog;
class CDataExchange;
class CEdit;
class CArchive;
struct CCreateContext;
struct AFX_CMDHANDLERINFO;
struct MessageMap;
struct MessageMapEntry;

// Commands and their update handlers travel view -> document -> frame ->
// application, and the first map on that route that holds the id takes it;
// an item nobody handles is disabled. Window messages reach their handlers
// through the same lookup with their arguments unpacked. None of this needs
// a window: the objects are routed to without ever being created.
#include "platform/framework/CmdUI.h"
#include "platform/framework/DC.h"
#include "platform/framework/Dialog.h"
#include "platform/framework/Document.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Each id is held by the route from one link on.
constexpr UINT kFromView = 40001;      // view, document, frame, application
constexpr UINT kFromDocument = 40002;  // document, frame, application
constexpr UINT kFromFrame = 40003;     // frame, application
constexpr UINT kAppOnly = 40004;       // application
constexpr UINT kNobody = 40005;
constexpr UINT kInherited = 40006;   // the view's base class only
constexpr UINT kOverridden = 40007;  // the view's base class and the view itself
// Update handlers only.
constexpr UINT kUpdateEnables = 40010;     // the frame enables it; no command handler anywhere
constexpr UINT kUpdateChecksOnly = 40011;  // the document checks it; no command handler anywhere

class Recorder {
public:
    Log* log = nullptr;
    void Note(const std::string& what) { log->push_back(what); }
};

class BaseView : public CView, public Recorder {
    GYROLITH_MESSAGE_MAP()
public:
    void OnDraw(CDC*) override {}
    void Inherited() { Note("base view"); }
    void OverriddenInBase() { Note("base view"); }
};

GYROLITH_BEGIN_MESSAGE_MAP(BaseView, CView)
    // clang-format off
    Command(kInherited, &BaseView::Inherited),
    Command(kOverridden, &BaseView::OverriddenInBase),
    // clang-format on
GYROLITH_END_MESSAGE_MAP(CView)

class RouteView : public BaseView {
    GYROLITH_MESSAGE_MAP()
public:
    // The document is set as the view's own; AddView would ask the window
    // system for the view's frame.
    void ShowDocument(CDocument* document) { m_pDocument = document; }
    ~RouteView() override { m_pDocument = nullptr; }

    void Handle() { Note("view"); }
    void UpdatePassOn(CCmdUI* ui) {
        Note("view update");
        ui->m_bContinueRouting = TRUE;
    }
};

GYROLITH_BEGIN_MESSAGE_MAP(RouteView, BaseView)
    // clang-format off
    Command(kFromView, &RouteView::Handle),
    Command(kOverridden, &RouteView::Handle),
    UpdateCommandUI(kFromView, &RouteView::UpdatePassOn),
    // clang-format on
GYROLITH_END_MESSAGE_MAP(BaseView)

class RouteDocument : public CDocument, public Recorder {
    GYROLITH_MESSAGE_MAP()
public:
    RouteDocument() { m_bAutoDelete = FALSE; }
    void Handle() { Note("document"); }
    void UpdateDisable(CCmdUI* ui) {
        Note("document update");
        ui->Enable(FALSE);
    }
    void UpdateCheck(CCmdUI* ui) {
        Note("document update");
        ui->SetCheck(1);
    }
};

GYROLITH_BEGIN_MESSAGE_MAP(RouteDocument, CDocument)
    // clang-format off
    Command(kFromView, &RouteDocument::Handle),
    Command(kFromDocument, &RouteDocument::Handle),
    UpdateCommandUI(kFromView, &RouteDocument::UpdateDisable),
    UpdateCommandUI(kFromDocument, &RouteDocument::UpdateCheck),
    UpdateCommandUI(kUpdateChecksOnly, &RouteDocument::UpdateCheck),
    // clang-format on
GYROLITH_END_MESSAGE_MAP(CDocument)

class RouteFrame : public CFrameWnd, public Recorder {
    GYROLITH_MESSAGE_MAP()
public:
    void Handle() { Note("frame"); }
    void UpdateEnable(CCmdUI* ui) {
        Note("frame update");
        ui->Enable(TRUE);
    }
};

GYROLITH_BEGIN_MESSAGE_MAP(RouteFrame, CFrameWnd)
    // clang-format off
    Command(kFromView, &RouteFrame::Handle),
    Command(kFromDocument, &RouteFrame::Handle),
    Command(kFromFrame, &RouteFrame::Handle),
    UpdateCommandUI(kUpdateEnables, &RouteFrame::UpdateEnable),
    UpdateCommandUI(kFromView, &RouteFrame::UpdateEnable),
    // clang-format on
GYROLITH_END_MESSAGE_MAP(CFrameWnd)

class RouteApp : public CWinApp, public Recorder {
    GYROLITH_MESSAGE_MAP()
public:
    void Handle() { Note("application"); }
};

GYROLITH_BEGIN_MESSAGE_MAP(RouteApp, CWinApp)
    // clang-format off
    Command(kFromView, &RouteApp::Handle),
    Command(kFromDocument, &RouteApp::Handle),
    Command(kFromFrame, &RouteApp::Handle),
    Command(kAppOnly, &RouteApp::Handle),
    // clang-format on
GYROLITH_END_MESSAGE_MAP(CWinApp)

// Remembers what the update pass decided.
class RecordingCmdUI : public CCmdUI {
public:
    explicit RecordingCmdUI(UINT id) { m_nID = id; }
    void Enable(BOOL bOn) override {
        CCmdUI::Enable(bOn);
        enabled = bOn != FALSE;
    }
    void SetCheck(int nCheck) override {
        CCmdUI::SetCheck(nCheck);
        checked = nCheck;
    }
    std::optional<bool> enabled;
    std::optional<int> checked;
};

// A frame showing a view of a document, in an application; the application
// is the one AfxGetApp returns while the fixture lives.
class Route : public ::testing::Test {
protected:
    Route() {
        for (Recorder* r : std::initializer_list<Recorder*>{&app, &document, &frame, &view})
            r->log = &log;
        view.ShowDocument(&document);
        frame.SetActiveView(&view);
    }

    Log log;
    RouteApp app;
    RouteDocument document;
    RouteFrame frame;
    RouteView view;
};

struct RouteCase {
    UINT id;
    const char* withView;     // who runs it while the frame shows the view
    const char* withoutView;  // and when the frame has no active view
};

const RouteCase kRoutes[] = {
    {kFromView, "view", "frame"},       {kFromDocument, "document", "frame"},
    {kFromFrame, "frame", "frame"},     {kAppOnly, "application", "application"},
    {kInherited, "base view", nullptr}, {kOverridden, "view", nullptr},
    {kNobody, nullptr, nullptr},
};

// Which object holds command `id` from `start` on, asked without running anything.
CCmdTarget* HolderOf(CCmdTarget& start, UINT id) {
    AFX_CMDHANDLERINFO info{};
    if (!start.OnCmdMsg(id, CN_COMMAND, nullptr, &info))
        return nullptr;
    EXPECT_NE(info.pEntry, nullptr);
    return info.pTarget;
}

TEST_F(Route, FirstMapOnTheRouteThatHoldsTheIdRunsItAndNoOther) {
    auto expected = [](const char* who) { return who ? Log{who} : Log{}; };
    for (const RouteCase& c : kRoutes) {
        SCOPED_TRACE(c.id);
        log.clear();
        EXPECT_EQ(frame.OnCmdMsg(c.id, CN_COMMAND, nullptr, nullptr), c.withView != nullptr);
        EXPECT_EQ(log, expected(c.withView));

        // WM_COMMAND to the frame takes the same route.
        if (c.withView) {
            log.clear();
            EXPECT_EQ(frame.WindowProc(WM_COMMAND, c.id, 0), 0);
            EXPECT_EQ(log, expected(c.withView));
        }

        frame.SetActiveView(nullptr);
        log.clear();
        EXPECT_EQ(frame.OnCmdMsg(c.id, CN_COMMAND, nullptr, nullptr), c.withoutView != nullptr);
        EXPECT_EQ(log, expected(c.withoutView)) << "the document is reached only through its view";
        frame.SetActiveView(&view);
    }
}

TEST_F(Route, AskingForTheHandlerNamesItsTargetAndRunsNothing) {
    const std::pair<UINT, CCmdTarget*> holders[] = {
        {kFromView, &view}, {kFromDocument, &document}, {kFromFrame, &frame},
        {kAppOnly, &app},   {kInherited, &view},        {kNobody, nullptr},
    };
    for (auto [id, holder] : holders) {
        SCOPED_TRACE(id);
        EXPECT_EQ(HolderOf(frame, id), holder);
    }
    EXPECT_EQ(HolderOf(view, kFromFrame), nullptr) << "a view routes to its document, not up to its frame";
    EXPECT_EQ(HolderOf(view, kFromDocument), &document);
    EXPECT_TRUE(log.empty()) << log.front();
}

struct UpdateCase {
    UINT id;
    bool enabled;
    std::optional<int> checked;
    bool handled;  // an update handler took the item
    Log ran;
};

TEST_F(Route, UpdatePassEnablesExactlyWhatHasAHandlerUnlessAnUpdateHandlerDecides) {
    const UpdateCase cases[] = {
        // Only command handlers: enabled where one is on the route.
        {kAppOnly, true, std::nullopt, false, {}},
        {kFromFrame, true, std::nullopt, false, {}},
        {kInherited, true, std::nullopt, false, {}},
        {kNobody, false, std::nullopt, false, {}},
        // An update handler that only checks leaves the enabling to the rule.
        {kFromDocument, true, 1, true, {"document update"}},
        {kUpdateChecksOnly, false, 1, true, {"document update"}},
        // One that enables or disables decides, whatever handlers there are.
        {kUpdateEnables, true, std::nullopt, true, {"frame update"}},
        // The view passes it on; the document's disables it and the
        // frame's, further on, is not asked.
        {kFromView, false, std::nullopt, true, {"view update", "document update"}},
        // A view without panes disables pane switching although CView has the command.
        {ID_NEXT_PANE, false, std::nullopt, true, {}},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.id);
        log.clear();
        RecordingCmdUI ui(c.id);
        EXPECT_EQ(ui.DoUpdate(&frame, TRUE), c.handled);
        EXPECT_EQ(ui.enabled, std::optional<bool>(c.enabled));
        EXPECT_EQ(ui.checked, c.checked);
        EXPECT_EQ(log, c.ran) << "and no command handler ran";
    }
}

TEST_F(Route, WithoutDisableIfNoHandlerOnlyUpdateHandlersTouchTheItem) {
    for (UINT id : {kNobody, kAppOnly}) {
        RecordingCmdUI ui(id);
        EXPECT_FALSE(ui.DoUpdate(&frame, FALSE));
        EXPECT_EQ(ui.enabled, std::nullopt) << id;
    }
    RecordingCmdUI ui(kUpdateEnables);
    EXPECT_TRUE(ui.DoUpdate(&frame, FALSE));
    EXPECT_EQ(ui.enabled, std::optional<bool>(true));
}

// ---------------------------------------------------------------------------
// Window messages.

struct Received {
    std::string handler;
    std::vector<std::uintptr_t> args;
};

class MessageWindow : public CWnd {
    GYROLITH_MESSAGE_MAP()
public:
    std::vector<Received> received;

    int OnCreate(LPCREATESTRUCT cs) {
        received.push_back({"create", {std::uintptr_t(cs->cx), std::uintptr_t(cs->cy)}});
        return -1;
    }
    void OnDestroy() { received.push_back({"destroy", {}}); }
    void OnPaint() { received.push_back({"paint", {}}); }
    void OnClose() { received.push_back({"close", {}}); }
    void OnSize(UINT type, int cx, int cy) {
        received.push_back({"size", {type, std::uintptr_t(cx), std::uintptr_t(cy)}});
    }
    void OnTimer(UINT_PTR id) { received.push_back({"timer", {id}}); }
    BOOL OnEraseBkgnd(CDC* dc) {
        received.push_back({"erase", {reinterpret_cast<std::uintptr_t>(dc->GetSafeHdc())}});
        return TRUE;
    }
    BOOL OnQueryNewPalette() {
        received.push_back({"query palette", {}});
        return TRUE;
    }
    void OnInitMenuPopup(HMENU menu, UINT index, BOOL system) {
        received.push_back({"menu popup", {reinterpret_cast<std::uintptr_t>(menu), index, std::uintptr_t(system)}});
    }
    BOOL OnInitDialog() {
        received.push_back({"init dialog", {}});
        return FALSE;
    }
};

GYROLITH_BEGIN_MESSAGE_MAP(MessageWindow, CWnd)
    // clang-format off
    WmCreate(&MessageWindow::OnCreate),
    WmDestroy(&MessageWindow::OnDestroy),
    WmPaint(&MessageWindow::OnPaint),
    WmClose(&MessageWindow::OnClose),
    WmSize(&MessageWindow::OnSize),
    WmTimer(&MessageWindow::OnTimer),
    WmEraseBkgnd(&MessageWindow::OnEraseBkgnd),
    WmQueryNewPalette(&MessageWindow::OnQueryNewPalette),
    WmInitMenuPopup(&MessageWindow::OnInitMenuPopup),
    WmInitDialog(&MessageWindow::OnInitDialog),
    // clang-format on
GYROLITH_END_MESSAGE_MAP(CWnd)

TEST(WindowMessages, EachHandlerGetsItsArgumentsUnpackedAndGivesTheResult) {
    CREATESTRUCT cs{};
    cs.cx = 300;
    cs.cy = 200;
    auto* const dc = reinterpret_cast<HDC>(std::uintptr_t(0x5D0));
    auto* const menu = reinterpret_cast<HMENU>(std::uintptr_t(0x3E0));
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        Received expected;
    };
    const Case cases[] = {
        {WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs), -1, {"create", {300, 200}}},
        {WM_DESTROY, 0, 0, 0, {"destroy", {}}},
        {WM_PAINT, 0, 0, 0, {"paint", {}}},
        {WM_CLOSE, 0, 0, 0, {"close", {}}},
        {WM_SIZE, 2, MAKELPARAM(1920, 1080), 0, {"size", {2, 1920, 1080}}},
        {WM_TIMER, 7, 0, 0, {"timer", {7}}},
        {WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0, TRUE, {"erase", {0x5D0}}},
        {WM_QUERYNEWPALETTE, 0, 0, TRUE, {"query palette", {}}},
        {WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(3, 1), 0, {"menu popup", {0x3E0, 3, 1}}},
        {WM_INITDIALOG, 0, 0, FALSE, {"init dialog", {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.handler);
        MessageWindow window;
        EXPECT_EQ(window.WindowProc(c.message, c.wParam, c.lParam), c.result);
        ASSERT_EQ(window.received.size(), 1u);
        EXPECT_EQ(window.received[0].handler, c.expected.handler);
        EXPECT_EQ(window.received[0].args, c.expected.args);
    }
}

// A dialog's WM_INITDIALOG comes through the window lookup to the dialog's
// own OnInitDialog, whose result says whether to set the focus.
class ProbeDialog : public CDialog {
public:
    ProbeDialog() : CDialog(0) {}
    BOOL OnInitDialog() override {
        ++calls;
        return FALSE;
    }
    int calls = 0;
};

TEST(WindowMessages, DialogGetsInitDialogThroughItsBaseMap) {
    ProbeDialog dialog;
    EXPECT_EQ(dialog.WindowProc(WM_INITDIALOG, 0, 0), FALSE);
    EXPECT_EQ(dialog.calls, 1);
}

TEST(MessageMaps, OneLookupKeysOnMessageCodeAndIdDerivedMapFirst) {
    const MessageMap* map = RouteView::ThisMessageMap();
    const MessageMapEntry* own = map->Find(WM_COMMAND, CN_COMMAND, kOverridden);
    const MessageMapEntry* base = BaseView::ThisMessageMap()->Find(WM_COMMAND, CN_COMMAND, kOverridden);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(base, nullptr);
    EXPECT_NE(own, base);
    EXPECT_EQ(map->Find(WM_COMMAND, CN_COMMAND, kInherited), BaseView::ThisMessageMap()->entries.data());
    // A command and its update handler are separate entries.
    EXPECT_EQ(map->Find(WM_COMMAND, CN_UPDATE_COMMAND_UI, kOverridden), nullptr);
    EXPECT_NE(map->Find(WM_COMMAND, CN_UPDATE_COMMAND_UI, kFromView), map->Find(WM_COMMAND, CN_COMMAND, kFromView));
    // CView's own window messages are found from a derived map.
    const MessageMapEntry* paint = map->Find(WM_PAINT, 0, 0);
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint, CView::ThisMessageMap()->Find(WM_PAINT, 0, 0));
    EXPECT_EQ(CWnd::ThisMessageMap()->Find(WM_PAINT, 0, 0), nullptr);
}

// A handler of the wrong shape makes no entry.
template <class H>
concept BuildsSize = requires(H h) {
    message_map::WmSize(h);
};
template <class H>
concept BuildsCommand = requires(H h) {
    message_map::Command(1u, h);
};
template <class H>
concept BuildsUpdate = requires(H h) {
    message_map::UpdateCommandUI(1u, h);
};
template <class H>
concept BuildsInitDialog = requires(H h) {
    message_map::WmInitDialog(h);
};

static_assert(BuildsSize<decltype(&MessageWindow::OnSize)>);
static_assert(!BuildsSize<decltype(&MessageWindow::OnTimer)>);
static_assert(!BuildsSize<int (MessageWindow::*)(UINT, int, int)>);
static_assert(BuildsCommand<decltype(&RouteFrame::Handle)>);
static_assert(!BuildsCommand<decltype(&RouteFrame::UpdateEnable)>);
static_assert(BuildsUpdate<decltype(&RouteFrame::UpdateEnable)>);
static_assert(!BuildsUpdate<decltype(&RouteFrame::Handle)>);
static_assert(BuildsInitDialog<decltype(&MessageWindow::OnInitDialog)>);
static_assert(!BuildsInitDialog<decltype(&MessageWindow::OnPaint)>);

}  // namespace

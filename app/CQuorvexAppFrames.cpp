// The application's main frames, their settings sections and the application look.

#include "captor/CCaptorMainFrame.h"
#include "explorer/CExplorerMainFrame.h"
#include "richtext/CMainFrame.h"
#include "editor/CPainterMainFrame.h"
#include "app/CQuorvexApp.h"
#include "app/Ids.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/pack/CBCGPVisualManager.h"
#include "platform/registry/AppProfile.h"
#include "platform/registry/OptionFields.h"
#include "platform/registry/CBCGPRegistry.h"

#include <QApplication>
#include <QWidget>

#include <cstring>

using namespace app_ids;

namespace {

const char* const kValueApplicationLook = "ApplicationLook";
const char* const kValueLookColor = "LookColor";
const char* const kValueShowToolTips = "ShowToolTips";
const char* const kValueShowKeyTips = "ShowKeyTips";
const char* const kValueShowToolTipDescr = "bShowToolTipDescr";
const char* const kValueWindowRect = "WindowRect";
const char* const kValueShowCmd = "ShowCmd";

bool isCaptureFrame(CFrameWnd* frame)
{
    return dynamic_cast<CCaptorMainFrame*>(frame) != nullptr;
}

// The section a frame of this kind selects when it is closed for being hidden; -1 for none.
int autoCloseSection(CFrameWnd* frame)
{
    if (dynamic_cast<CPainterMainFrame*>(frame))
        return SECTION_PAINTER;
    if (dynamic_cast<CMainFrame*>(frame))
        return SECTION_WORDPAD;
    return -1;
}

} // namespace

void CQuorvexApp::AddMainFrame(CFrameWnd* frame)
{
    if (!frame || MainFrameList.contains(frame))
        return;
    if (!m_pMainWnd)
        m_pMainWnd = frame;
    MainFrameList.append(frame);
}

void CQuorvexApp::ChooseNextMainWindow(CFrameWnd* frame)
{
    if (m_pMainWnd != frame)
        return;
    for (CFrameWnd* other : MainFrameList) {
        if (other != frame) {
            m_pMainWnd = other;
            return;
        }
    }
}

void CQuorvexApp::RemoveMainFrame(CFrameWnd* frame)
{
    MainFrameList.removeOne(frame);
    if (frame == PainterFrame)
        PainterFrame = nullptr;
    if (frame == ExplorerFrame)
        ExplorerFrame = nullptr;
    // A hidden editor or explorer would otherwise keep the process alive unseen; a hidden capture
    // frame stays for its hotkeys.
    CFrameWnd* toClose = nullptr;
    if (MainFrameList.size() == 1) {
        CFrameWnd* last = MainFrameList.first();
        if (!last->IsWindowVisible() && !isCaptureFrame(last))
            toClose = last;
    } else if (MainFrameList.size() == 2) {
        CFrameWnd* first = MainFrameList[0];
        CFrameWnd* second = MainFrameList[1];
        if (!first->IsWindowVisible() && !second->IsWindowVisible() && !isCaptureFrame(first) &&
            !isCaptureFrame(second))
            toClose = first; // its own removal then closes the second
    }
    if (!toClose)
        return;
    if (const int section = autoCloseSection(toClose); section >= 0)
        SelectSettingsSection(section);
    toClose->PostMessage(WM_CLOSE);
}

void CQuorvexApp::OnAppExit()
{
    // All the questions come before anything closes, so that Cancel leaves everything as it was.
    if (!SaveAllModified())
        return;
    // A profile kept unsaved is noted as the capture window's own close notes it.
    if (CFrameWnd* capture = GetCaptureMainFrame())
        if (CDocument* doc = capture->GetActiveDocument())
            doc->CanCloseFrame(capture);
    // Everything is answered: the documents kept unsaved close without a second question, then
    // the frames left (the editor's, the explorer's, a hidden one).
    CloseAllDocuments(FALSE);
    for (CFrameWnd* frame : QList<CFrameWnd*>(MainFrameList))
        if (MainFrameList.contains(frame))
            frame->DestroyWindow();
    PostQuitMessage(0);
}

void CQuorvexApp::ShowOtherFrames(CFrameWnd* frame, BOOL bShow)
{
    // Only the frames hidden here come back: a frame that was not shown (the editor before its
    // first picture, a window in the tray) stays as it was, and the editor a capture opens keeps
    // its own way of showing (maximised).
    static QList<CFrameWnd*> hiddenHere;
    if (!bShow) {
        for (CFrameWnd* other : QList<CFrameWnd*>(MainFrameList))
            if (other != frame && other->IsWindowVisible()) {
                other->ShowWindow(SW_HIDE);
                if (!hiddenHere.contains(other))
                    hiddenHere.append(other);
            }
        return;
    }
    for (CFrameWnd* other : QList<CFrameWnd*>(MainFrameList))
        if (other != frame && hiddenHere.contains(other))
            other->ShowWindow(SW_SHOW);
    hiddenHere.clear();
}

void CQuorvexApp::MinimizeRestoreOtherFrames(CFrameWnd* frame)
{
    for (CFrameWnd* other : QList<CFrameWnd*>(MainFrameList)) {
        // A hidden frame (in the tray) is repainted when shown anyway.
        if (other == frame || !other->IsWindowVisible())
            continue;
        // Every window of the frame paints itself again. Iconifying and restoring the frame, the
        // repaint this stands for, goes through the window manager, which carries out the two
        // requests later and out of step: the frame stayed iconified, and with it the modal
        // dialog open over it (the options sheet whose skin page asked for the repaint).
        QWidget* window = other->GetSafeHwnd();
        if (!window)
            continue;
        window->update();
        for (QWidget* child : window->findChildren<QWidget*>())
            child->update();
    }
}

void CQuorvexApp::SetActiveFrame(CFrameWnd* frame)
{
    if (!frame)
        return;
    m_pMainWnd = frame;
    if (dynamic_cast<CExplorerMainFrame*>(frame))
        SelectSettingsSection(SECTION_EXPLORER);
    else if (dynamic_cast<CCaptorMainFrame*>(frame))
        SelectSettingsSection(SECTION_CAPTOR);
    else if (dynamic_cast<CPainterMainFrame*>(frame))
        SelectSettingsSection(SECTION_PAINTER);
    else if (dynamic_cast<CMainFrame*>(frame))
        SelectSettingsSection(SECTION_WORDPAD);
}

void CQuorvexApp::SelectSettingsSection(int nSection)
{
    switch (nSection) {
    case SECTION_CAPTOR:
        SetRegistryBase("Captor Settings");
        m_pRecentFileList = ProfileTemplate ? ProfileTemplate->GetRecentFileList() : nullptr;
        break;
    case SECTION_EXPLORER:
        SetRegistryBase("Explorer Settings");
        m_pRecentFileList = nullptr;
        break;
    case SECTION_WORDPAD:
        SetRegistryBase("WordPad Settings");
        m_pRecentFileList = WordPadTemplate ? WordPadTemplate->GetRecentFileList() : nullptr;
        break;
    case SECTION_PAINTER:
        SetRegistryBase("Painter Settings");
        m_pRecentFileList = PainterTemplate ? PainterTemplate->GetRecentFileList() : nullptr;
        break;
    case SECTION_RECORDER:
        SetRegistryBase("Recorder Settings");
        m_pRecentFileList = nullptr;
        break;
    default:
        SetRegistryBase("Settings");
        m_pRecentFileList = nullptr;
        break;
    }
}

QString CQuorvexApp::GetRegSectionPath(const QString& subSection) const
{
    const QString key = appprofile::SectionKey(GetRegistryBase());
    return subSection.isEmpty() ? key : key + "\\" + subSection;
}

int CQuorvexApp::GetSectionInt(const QString& entry, int nDefault) const
{
    return int(appprofile::GetProfileInt(GetRegistryBase(), entry, nDefault));
}

BOOL CQuorvexApp::WriteSectionInt(const QString& entry, int nValue)
{
    return appprofile::WriteProfileInt(GetRegistryBase(), entry, nValue);
}

namespace {

// A frame's place: its normal rectangle (an empty one stored changes nothing) and whether it
// is maximised.
const OptionFields<QWidget>& PlacementFields()
{
    using namespace optionfields;
    static const OptionFields<QWidget> fields{
        Entry<QWidget>(kValueWindowRect, FieldType::Bytes,
         [](const QWidget& w) {
             const QRect normal = w.normalGeometry().isValid() ? w.normalGeometry() : w.geometry();
             const RECT rect{normal.left(), normal.top(), normal.left() + normal.width(),
                             normal.top() + normal.height()};
             return QVariant(QByteArray(reinterpret_cast<const char*>(&rect), sizeof rect));
         },
         [](QWidget& w, const QVariant& v) {
             const QByteArray bytes = v.toByteArray();
             RECT rect{};
             if (bytes.size() != int(sizeof rect))
                 return;
             std::memcpy(&rect, bytes.constData(), sizeof rect);
             if (!IsRectEmpty(rect))
                 w.setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
         }),
        Entry<QWidget>(kValueShowCmd, FieldType::Number,
         [](const QWidget& w) { return QVariant(int(w.isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL)); },
         [](QWidget& w, const QVariant& v) {
             if (v.isValid() && v.toInt() == SW_SHOWMAXIMIZED)
                 w.setWindowState(w.windowState() | Qt::WindowMaximized);
         }),
    };
    return fields;
}

// The looks; a value not stored reads as its default. "ShowKeyTips" is read only: a change made
// in the store holds at every start.
const OptionFields<CQuorvexApp>& LookFields()
{
    using namespace optionfields;
    using A = CQuorvexApp;
    auto entry = [](const char* name, int A::*member, int byDefault, unsigned groups = ~0u) {
        return Field(name, member).MissingAs(byDefault).In(groups);
    };
    static const OptionFields<A> fields{
        entry(kValueApplicationLook, &A::ApplicationLook, int(ID_VIEW_APPLOOK_2007_BLACK)),
        entry(kValueLookColor, &A::LookColor, -1),
        entry(kValueShowToolTips, &A::ShowToolTips, 1),
        entry(kValueShowKeyTips, &A::ShowKeyTips, 1, 0),
        entry(kValueShowToolTipDescr, &A::ShowToolTipDescr, 1),
    };
    return fields;
}

} // namespace

void CQuorvexApp::LoadFramePlacement(CFrameWnd* frame)
{
    if (QWidget* widget = frame ? frame->GetSafeHwnd() : nullptr)
        PlacementFields().ReadSection(GetRegistryBase(), *widget);
}

void CQuorvexApp::SaveFramePlacement(CFrameWnd* frame)
{
    if (QWidget* widget = frame ? frame->GetSafeHwnd() : nullptr)
        PlacementFields().WriteSection(GetRegistryBase(), *widget);
}

void CQuorvexApp::readLookSettings()
{
    LookFields().ReadSection(GetRegistryBase(), *this);
}

void CQuorvexApp::writeLookSettings()
{
    LookFields().WriteSection(GetRegistryBase(), *this);
}

bool CQuorvexApp::IsLookCommand(UINT id)
{
    switch (id) {
    case ID_VIEW_APPLOOK_2000:
    case ID_VIEW_APPLOOK_XP:
    case ID_VIEW_APPLOOK_2003:
    case ID_VIEW_APPLOOK_WIN_XP:
    case ID_VIEW_APPLOOK_VS2005:
    case ID_VIEW_APPLOOK_VS2008:
    case ID_VIEW_APPLOOK_2007_BLUE:
    case ID_VIEW_APPLOOK_2007_BLACK:
    case ID_VIEW_APPLOOK_2007_AQUA:
    case ID_VIEW_APPLOOK_2007_SILVER:
    case ID_VIEW_APPLOOK_2007_CUSTOM:
        return true;
    default:
        return false;
    }
}

BOOL CQuorvexApp::OnLookCommand(UINT nID)
{
    // Other commands of the range are not looks; they go on unhandled.
    if (!IsLookCommand(nID))
        return FALSE;
    OnApplicationLook(nID);
    return TRUE;
}

void CQuorvexApp::OnApplicationLook(UINT id)
{
    ApplyApplicationLook(id, nullptr);
}

FrameLookChoices CQuorvexApp::GetFrameLookChoices()
{
    FrameLookChoices c;
    c.customColor = LookColor == -1 ? DefaultLookColor : COLORREF(LookColor);
    c.defaultColor = DefaultLookColor;
    c.presets = QList<COLORREF>(LookPresets.begin(), LookPresets.end());
    c.showToolTips = ShowToolTips;
    c.showToolTipDescr = ShowToolTipDescr;
    c.showKeyTips = ShowKeyTips;
    return c;
}

void CQuorvexApp::ApplyCustomLookColor(COLORREF color)
{
    // The automatic choice comes back as -1: the default colour.
    LookColor = color == COLORREF(-1) ? -1 : int(color);
    OnApplicationLook(ID_VIEW_APPLOOK_2007_CUSTOM);
}

void CQuorvexApp::OnUpdateApplicationLook(CCmdUI* pCmdUI)
{
    pCmdUI->SetRadio(int(pCmdUI->m_nID) == ApplicationLook);
}

QPalette CQuorvexApp::LookPalette(UINT lookId, int style2007, COLORREF customColor)
{
    return CBCGPVisualManager::LookPalette(lookId, style2007, customColor);
}

void CQuorvexApp::ApplyLookTo(CFrameWnd* frame)
{
    if (frame)
        ApplyApplicationLook(UINT(ApplicationLook), frame);
    else
        OnApplicationLook(UINT(ApplicationLook));
}

void CQuorvexApp::ApplyApplicationLook(UINT id, CFrameWnd* frame)
{
    CWaitCursor wait;
    ApplicationLook = int(id);
    if (id >= ID_VIEW_APPLOOK_2007_BLUE && id <= ID_VIEW_APPLOOK_2007_SILVER)
        m_nLook2007Style = int(id - ID_VIEW_APPLOOK_2007_BLUE);
    else if (id == ID_VIEW_APPLOOK_2007_CUSTOM)
        m_nLook2007Style = 0;
    const COLORREF custom = LookColor == -1 ? DefaultLookColor : COLORREF(LookColor);
    CBCGPVisualManager::GetInstance()->SetLook(id, m_nLook2007Style, custom);

    const QList<CFrameWnd*> frames = frame ? QList<CFrameWnd*>{frame} : MainFrameList;
    for (CFrameWnd* f : frames) {
        f->SendMessage(WM_LOOK_CHANGED, id, LookColor);
        f->RedrawWindow();
    }
}

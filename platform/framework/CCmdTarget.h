#pragma once
// Command targets with message maps, and the command-update object.
//
// A class declares DECLARE_MESSAGE_MAP() and lists its handlers between
// BEGIN_MESSAGE_MAP(cls, base) and END_MESSAGE_MAP(). Lookups walk from the class's own map to
// its bases. Commands are routed by the targets themselves (OnCmdMsg): a frame asks its active
// view, which asks its document; then the frame and finally the application are asked.

#include "platform/base/CObject.h"
#include "platform/framework/WindowMessages.h"

#include <QString>

class CCmdTarget;
class CCmdUI;
class QAction;

// Notification codes of OnCmdMsg.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

// Passed as pExtra with CN_COMMAND to ask only whether a handler exists, without running it.
struct AFX_CMDHANDLERINFO
{
    CCmdTarget* pTarget = nullptr;
};

struct AFX_MSGMAP_ENTRY
{
    enum Kind : BYTE {
        End,
        Message,           // LRESULT fn(WPARAM, LPARAM) for one message number
        RegisteredMessage, // the same for the number held in a variable
        Command,           // void fn()
        CommandEx,         // BOOL fn(UINT id); FALSE lets the search go on
        CommandRange,      // void fn(UINT id)
        UpdateUI,          // void fn(CCmdUI*)
        UpdateUIRange,     // void fn(CCmdUI*)
    };
    Kind kind;
    UINT nID;
    UINT nLastID;
    const UINT* pnRegistered;
    LRESULT (*pfnMessage)(CCmdTarget*, WPARAM, LPARAM);
    BOOL (*pfnCommand)(CCmdTarget*, UINT);
    void (*pfnUpdate)(CCmdTarget*, CCmdUI*);
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }              \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                \
    {                                                                                              \
        using ThisClass = theClass;                                                                \
        using TheBaseClass = baseClass;                                                            \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {

#define END_MESSAGE_MAP()                                                                          \
        {AFX_MSGMAP_ENTRY::End, 0, 0, nullptr, nullptr, nullptr, nullptr}};                        \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, messageEntries};   \
        return &messageMap;                                                                        \
    }

#define ON_MESSAGE(message, memberFxn)                                                             \
    {AFX_MSGMAP_ENTRY::Message, UINT(message), 0, nullptr,                                         \
     [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {                                            \
         return static_cast<ThisClass*>(t)->memberFxn(w, l);                                       \
     },                                                                                            \
     nullptr, nullptr},

#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                         \
    {AFX_MSGMAP_ENTRY::RegisteredMessage, 0, 0, &(nMessageVariable),                               \
     [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {                                            \
         return static_cast<ThisClass*>(t)->memberFxn(w, l);                                       \
     },                                                                                            \
     nullptr, nullptr},

#define ON_COMMAND(id, memberFxn)                                                                  \
    {AFX_MSGMAP_ENTRY::Command, UINT(id), UINT(id), nullptr, nullptr,                              \
     [](CCmdTarget* t, UINT) -> BOOL {                                                             \
         static_cast<ThisClass*>(t)->memberFxn();                                                  \
         return TRUE;                                                                              \
     },                                                                                            \
     nullptr},

#define ON_COMMAND_EX(id, memberFxn)                                                               \
    {AFX_MSGMAP_ENTRY::CommandEx, UINT(id), UINT(id), nullptr, nullptr,                            \
     [](CCmdTarget* t, UINT n) -> BOOL { return static_cast<ThisClass*>(t)->memberFxn(n); },       \
     nullptr},

#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                    \
    {AFX_MSGMAP_ENTRY::CommandRange, UINT(id), UINT(idLast), nullptr, nullptr,                     \
     [](CCmdTarget* t, UINT n) -> BOOL {                                                           \
         static_cast<ThisClass*>(t)->memberFxn(n);                                                 \
         return TRUE;                                                                              \
     },                                                                                            \
     nullptr},

// BOOL fn(UINT id); FALSE lets the search go on, so the range may leave ids to others.
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                                 \
    {AFX_MSGMAP_ENTRY::CommandEx, UINT(id), UINT(idLast), nullptr, nullptr,                        \
     [](CCmdTarget* t, UINT n) -> BOOL { return static_cast<ThisClass*>(t)->memberFxn(n); },       \
     nullptr},

#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                        \
    {AFX_MSGMAP_ENTRY::UpdateUI, UINT(id), UINT(id), nullptr, nullptr, nullptr,                    \
     [](CCmdTarget* t, CCmdUI* ui) { static_cast<ThisClass*>(t)->memberFxn(ui); }},

#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                          \
    {AFX_MSGMAP_ENTRY::UpdateUIRange, UINT(id), UINT(idLast), nullptr, nullptr, nullptr,           \
     [](CCmdTarget* t, CCmdUI* ui) { static_cast<ThisClass*>(t)->memberFxn(ui); }},

class CCmdTarget : public CObject
{
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Looks the command up in this target's own map. Routing targets override it to ask others.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra);

    // Runs the map's handler of a window message; FALSE when the map has none.
    BOOL DispatchMessageMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// What an update handler changes: the user-interface element of one command. Menu items, tool
// buttons and ribbon elements are all actions here.
class CCmdUI
{
public:
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1); // 0 off, 1 on, 2 indeterminate (shown as on)
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(const QString& text);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks the target's route for an update handler; with none and no command handler either,
    // the element is disabled when bDisableIfNoHndler is set.
    void DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    UINT m_nID = 0;
    QAction* m_pAction = nullptr;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
};

// The command id that an action carries (0 for none), and binding one to it.
UINT GetActionCommandId(const QAction* action);
void SetActionCommandId(QAction* action, UINT nID);

#pragma once
// An effect or output sheet in a window of its own, bound to a list of its own, and the clicks
// and keys a user gives its pages and its chain panel.

#include "outputs/COutputs.h"
#include "pages/CPageResult.h"
#include "pages/CSheetOutput.h"
#include "pages/CSheetQuorvex.h"
#include "pages/ProfileSheets.h"
#include "resources/Ids.h"
#include "tests/common/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace chainsheetrig {

class Parent : public CWnd
{
public:
    Parent()
    {
        Attach(new QWidget);
        GetSafeHwnd()->resize(900, 640);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == ids::WM_SHEET_DESCRIPTION) {
            descriptions.push_back(*reinterpret_cast<const QString*>(lParam));
            tabs.push_back(int(wParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<QString> descriptions;
    std::vector<int> tabs;
};

// The sheet the factory makes embedded in the parent, on the rig's own collection, shown. The
// collection outlives the sheet.
template <class Sheet, class Collection>
struct ChainSheetRig
{
    using Factory = CSheetQuorvex* (*)(Collection*, CWnd*, int);

    ChainSheetRig(std::unique_ptr<Collection> list, Factory create) : collection(std::move(list))
    {
        sheet.reset(dynamic_cast<Sheet*>(create(collection.get(), &parent, 1)));
        EXPECT_NE(sheet, nullptr);
        parent.GetSafeHwnd()->show();
        QApplication::processEvents();
    }
    QListWidget* List() const { return sheet->GetChainPanel()->GetChainList(); }
    QToolButton* Button(int id) const { return sheet->GetChainPanel()->GetButton(id); }
    void Press(int id) const { QTest::mouseClick(Button(id), Qt::LeftButton); }
    void ClickEntry(int i, bool twice = false) const
    {
        QListWidget* list = List();
        ASSERT_LT(i, list->count());
        const QPoint at = list->visualItemRect(list->item(i)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    Parent parent;
    std::unique_ptr<Collection> collection;
    std::unique_ptr<Sheet> sheet;
};

struct Rig : ChainSheetRig<CSheetOutput, COutputs>
{
    explicit Rig(std::unique_ptr<COutputs> list)
        : ChainSheetRig(std::move(list), &CreateOutputSheet)
    {
    }
    CPropertyPage* Show(int page) const
    {
        sheet->SetActivePage(page);
        QApplication::processEvents();
        return sheet->GetPage(page);
    }

    COutputs* const outputs = collection.get();
};

template <class T>
T* Item(CWnd* page, int id)
{
    return dynamic_cast<T*>(page->GetDlgItem(id));
}

inline bool Enabled(CWnd* page, int id)
{
    QWidget* w = page->GetDlgItem(id);
    return w && w->isEnabled();
}

inline void Click(CWnd* page, int id)
{
    auto* button = Item<QAbstractButton>(page, id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

inline void TypeInto(CWnd* page, int id, const QString& text)
{
    auto* edit = Item<QLineEdit>(page, id);
    ASSERT_NE(edit, nullptr) << id;
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

} // namespace chainsheetrig

namespace chainsheetrig {

// Writes a picture of the window to $QUORVEX_ARTIFACT_DIR (else the build tree) for a person to
// look at.
inline void SaveScreenshot(QWidget* window, const QString& name)
{
    EXPECT_TRUE(window->grab().save(testsupport::ArtifactPath(name))) << name.toStdString();
}

// The child of a window with this accessible name.
template <class T>
T* Named(QWidget* window, const QString& name)
{
    for (T* w : window->findChildren<T*>())
        if (w->accessibleName() == name)
            return w;
    ADD_FAILURE() << "no control named " << name.toStdString();
    return nullptr;
}

// Runs the steps, one at a time, on the modal dialog the next call opens, the way a user answers
// it; a dialog still open ten seconds later is cancelled and the test fails, so nothing hangs.
class OnModalDialog
{
public:
    explicit OnModalDialog(std::vector<std::function<void(QWidget*)>> steps)
        : m_steps(std::move(steps))
    {
        m_clock.start();
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start();
    }
    bool finished() const { return m_next == m_steps.size(); }

private:
    void Tick()
    {
        QWidget* dialog = QApplication::activeModalWidget();
        if (m_clock.elapsed() > 10000) {
            m_timer.stop();
            ADD_FAILURE() << "the dialog was still open after ten seconds";
            if (auto* d = qobject_cast<QDialog*>(dialog))
                d->reject();
            return;
        }
        if (!dialog || finished())
            return;
        // One step per tick: a step that opens a message box returns before the next runs.
        m_steps[m_next++](dialog);
    }

    std::vector<std::function<void(QWidget*)>> m_steps;
    size_t m_next = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

} // namespace chainsheetrig

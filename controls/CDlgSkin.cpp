/*
 * Paints the current skin behind a dialog's controls by means of an event filter on its window.
 * CDlgSkin installs the filter as its widget is created, and InstallDialogSkin can do the same for
 * another window. The filter asks for the skin mode at each paint, while the text colour is taken
 * once, on installing.
 */
#include "controls/CDlgSkin.h"

#include "controls/DialogSkinManager.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

class SkinPainter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Paint: {
            DialogSkinManager* skin = DialogSkinManager::Instance();
            if (skin->GetMode() != DialogSkinManager::None) {
                // The inner scope ends this painter before the widget's own paint event runs, as
                // two painters cannot be active on one widget.
                QPainter painter(widget);
                skin->PaintBackground(painter, widget);
            }
            break;
        }
        // By the time a child is polished it is fully constructed, so the casts in isEdit see its
        // real class.
        case QEvent::ChildPolished:
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                if (!isEdit(child) && DialogSkinManager::Instance()->GetMode() != DialogSkinManager::None)
                    child->setAutoFillBackground(false);
            break;
        default:
            break;
        }
        // The event is never consumed, so the widget still paints itself, on top of the skin.
        return false;
    }

private:
    static bool isEdit(QWidget* w)
    {
        return qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
    }
};

} // namespace

CDlgSkin::CDlgSkin(UINT nIDTemplate, CWnd* pParentWnd) : CBCGPDialog(nIDTemplate, pParentWnd) {}

QWidget* CDlgSkin::CreateDialogWidget(QWidget* parent)
{
    QWidget* widget = CBCGPDialog::CreateDialogWidget(parent);
    InstallDialogSkin(widget);
    return widget;
}

void InstallDialogSkin(QWidget* window)
{
    // The window is the filter's parent and deletes it. Each call adds another filter, so one call
    // per window is enough.
    window->installEventFilter(new SkinPainter(window));
    // Labels and check boxes draw their text on the skin, so their colour follows it; buttons and
    // edits keep their own backgrounds and with them the look's text colour.
    DialogSkinManager* skin = DialogSkinManager::Instance();
    if (skin->GetMode() != DialogSkinManager::None) {
        QPalette palette = window->palette();
        const QColor text = skin->GetTextColor();
        // The disabled group is left alone, so disabled labels keep their own colour.
        palette.setColor(QPalette::Active, QPalette::WindowText, text);
        palette.setColor(QPalette::Inactive, QPalette::WindowText, text);
        window->setPalette(palette);
    }
}

/*
 * Supplies a tool-bar button whose combo is a shell address box and whose open action triggers the
 * button's command.
 */
#include "explorer/CPathComboButton.h"

#include "explorer/Ids.h"
#include "listwidgets/CIEShellComboBox.h"

#include <QAction>
#include <QComboBox>

namespace {

constexpr int kWidth = 400;

} // namespace

CPathComboButton::CPathComboButton() : CBCGPToolbarComboBoxButton(explorer_ids::ID_OPEN_PATH, kWidth, {}, TRUE) {}

std::unique_ptr<CBCGPToolbarButton> CPathComboButton::Clone() const
{
    return std::make_unique<CPathComboButton>(*this);
}

QComboBox* CPathComboButton::CreateCombo(CBCGPToolBar* pBar) const
{
    return CIEShellComboBox::CreateOwnedByWidget(pBar);
}

void CPathComboButton::ConnectCommand(QComboBox* combo, QAction* command) const
{
    // The box has no target window: what it opens runs the command.
    if (CIEShellComboBox* box = CIEShellComboBox::FromCombo(combo))
        box->SetOpenHandler([command](const QString&) { command->trigger(); });
}

#pragma once
// The "Layer Manager": a docking bar of the image editor's frame with the layer tool bar on top
// (new, delete, duplicate, export, insert, reorder and merge, each a command of the active
// document or view, routed through the frame like the ribbon's) and the layer list filling the
// rest.

#include "platform/pack/CBCGPControlBar.h"

class CLayerListCtrl;
class CToolBarPalette;

class CLayerPropertiesViewBar : public CBCGPDockingControlBar
{
public:
    CLayerPropertiesViewBar();
    ~CLayerPropertiesViewBar() override;

    CLayerListCtrl* GetLayerList() const { return m_pList; }
    CToolBarPalette* GetToolBar() const { return m_pToolBar; }

    // The tool bar across the top at the height its buttons wrap into, the list below it.
    void AdjustLayout();

    // The caption each tool bar command shows and is named by.
    static QString CommandCaption(UINT nID);

protected:
    int OnCreate() override;

private:
    CToolBarPalette* m_pToolBar = nullptr;
    CLayerListCtrl* m_pList = nullptr;
    QObject* m_pSizeWatch = nullptr;
};

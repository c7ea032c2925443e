#pragma once
// The outputs tool bar: Output Now with the document's output kinds to tick in its drop-down,
// the output options, save, print, copy, mail, the window outputs of the office programs and a
// screen note of the text.

#include "platform/pack/CBCGPToolBar.h"

class CToolbarOutput : public CBCGPToolBar
{
public:
    explicit CToolbarOutput(QWidget* parent = nullptr);
    void OnReset() override;
};

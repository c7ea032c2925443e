#pragma once
// The base of every canvas command, and the command made of sub-commands. A command is handed
// to FCObjCanvas::ExecuteCommand, which runs it and from then on owns it.

#include "imaging/PCL_Interface_Composite.h"

class FCObjCanvas;
class FCProgressSink;

class FCCmdArtPrider
{
public:
    virtual ~FCCmdArtPrider() = default;
    virtual void Execute(FCObjCanvas& canvas, FCProgressSink* progress) = 0;
    virtual void Undo(FCObjCanvas& canvas) = 0;
    virtual void Redo(FCObjCanvas& canvas) = 0;

    // Set: the canvas deletes the command right after running it.
    int m_bNotUndoable = 0;
};

// Sub-commands run in order; undone from the last to the first.
class FCCmdComposite : public FCCmdArtPrider, public PCL_Interface_Composite<FCCmdArtPrider>
{
public:
    void Execute(FCObjCanvas& canvas, FCProgressSink* progress) override;
    void Undo(FCObjCanvas& canvas) override;
    void Redo(FCObjCanvas& canvas) override;
};

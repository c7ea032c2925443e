#pragma once
// What tests replace in the canvas: the vector objects' handler. The program uses the drawing
// library's own objects. Set on the user-interface thread while no layer is drawn.

#include "platform/base/ProcessWide.h"

class VectorObjectHandler;

struct CanvasSeams
{
    // Deletes, copies, measures, draws and stores the objects of vector layers (not owned).
    // Null: the drawing library's own objects.
    VectorObjectHandler* vectorObjects = nullptr;
};

inline void SetCanvasSeams(CanvasSeams seams)
{
    ProcessWide<CanvasSeams>() = seams;
}
inline const CanvasSeams& GetCanvasSeams()
{
    return ProcessWide<CanvasSeams>();
}

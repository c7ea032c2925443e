#pragma once
// The category folders of the editor: each tool kind whose tool takes saved material (effect
// chains, drawing objects, pictures) has one folder in the data folder, named by a string; its
// sub-folders (tags) hold the entries. Which kind and which object type use which folder is
// decided here, for the category bars, the bars' file fields and the add-to-category dialog.

#include "controls/ToolKinds.h"
#include "platform/base/WinTypes.h"

#include <QString>

// Folder names (string ids): IDS_CATEGORY_* with the tool kinds.
// The mask of effect and drawing-object entries.
inline constexpr const char* kEffectMask = "*.qve;";
inline constexpr const char* kObjectMask = "*.qvb;";

// The mask of the kind's entries and the string id of its folder name; false, with both left as
// the caller set them, for a kind without a category.
bool GetCategoryFolder(int nToolKind, QString& mask, UINT& nFolderId);
// The string id of the kind's folder name; 0 for none.
UINT CategoryFolderId(int nToolKind);
// The folder of that name in the data folder (the user's choice for it, when made).
QString CategoryFolderPath(UINT nFolderId);
// The folder name of a drawing object's type (empty for a type without a category); pictures
// categories set the mask to the image filter.
QString GetObjectCategoryFolder(int nObjectType, QString* pMask = nullptr);
// The string id of that folder name; 0 for none.
UINT ObjectCategoryFolderId(int nObjectType);
// The usage text of a category entry for the object type it carries; empty for others.
QString CategoryUsage(int nObjectType);
// Every image extension the program reads, as a mask ("*.png;*.jpg;...").
QString ImageFileMask();
// The brush the program ships in the PaintBrushes category, a soft round tip, written there the
// first time it is asked for; empty when it cannot be written.
QString ShippedPaintBrushFile();

/*
 * Fetches a string-table text by its number, through LoadStringText alone.
 */
#include "app/ResourceStrings.h"

#include "resources/StringTable.h"

QString LoadResourceString(UINT id)
{
    return LoadStringText(id);
}

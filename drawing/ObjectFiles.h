#pragma once
// Drawing objects in settings trees: the factory that re-creates an object from its key by its
// "ObjectType", object files and memory buffers (the tree with the root key "Object"), and the
// thumbnail of an object file.

#include "imaging/FCObjImage.h"
#include "platform/base/WinTypes.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

class CObj;

// A new object made from the key, or null (missing key, no or unknown "ObjectType", failed load).
std::unique_ptr<CObj> CreateObjectFromKey(const QString& key);

std::unique_ptr<CObj> LoadObjectFromFile(const QString& path);
bool SaveObjectToFile(const CObj& obj, const QString& path);

// The buffer form: u32 length N (little-endian) and N bytes of the tree's text, no terminator.
// Saving replaces out with that form. Loading reads at most nBytes and sets nUsed to N + 4.
bool SaveObjectToBuffer(const CObj& obj, std::vector<BYTE>& out);
std::unique_ptr<CObj> LoadObjectFromBuffer(const BYTE* pData, size_t nBytes, size_t& nUsed);

// The object file drawn without antialiasing and fitted into width x height; null when the file
// does not load.
std::unique_ptr<FCObjImage> CreateObjectFileThumbnail(const QString& path, int nWidth, int nHeight);


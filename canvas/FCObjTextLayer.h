#pragma once
// A layer made from text: its pixels are the drawn text, and it keeps the text-layer properties
// beside the layer's own so that an undo puts both back. Files keep only its pixels (it is saved
// as a plain layer).

#include "canvas/FCObjLayer.h"

#include <string>

// The text-layer properties, copied whole into and out of the layer's memento.
struct PACK_TextLayer
{
    std::string Text;
    std::string SecondText;
    int Size = 0;
    DWORD Color = 0;
    BYTE Flags[4] = {0, 0, 0, 0};
    int ShadowSmoothDepth = 5;
    DWORD ShadowColor = 0xFF4B4B4B;
    int ShadowOpacity = 75;
    int ShadowOffsetX = 5;
    int ShadowOffsetY = 5;
    int LastFlag = 0;
};

class FCMemoTextLayer : public FCMemoLayer, public PACK_TextLayer
{
public:
    int GetMemoKind() const override { return MEMO_TEXT_LAYER; }
};

class FCObjTextLayer : public FCObjLayer, public PACK_TextLayer
{
public:
    static constexpr int kDefaultSize = 24;
    static constexpr DWORD kDefaultColor = 0xFFFFFFFF;

    // Keeps its alpha under effects and fills; the text defaults of the pack.
    FCObjTextLayer();

    std::unique_ptr<FCMemoLayer> CreateMemoObj() const override;
    // The four layer properties from any memento, the text-layer properties only from a
    // text-layer memento; none changes nothing.
    void RestoreFromMemo(const FCMemoLayer* pMemo) override;

    const PACK_TextLayer& TextProperties() const { return *this; }
    void SetTextProperties(const PACK_TextLayer& pack)
    {
        static_cast<PACK_TextLayer&>(*this) = pack;
    }
};

/*
 * Gives text layers their defaults and carries both property packs through a memento, so undo
 * restores the text settings beside the layer's own.
 */
#include "canvas/FCObjTextLayer.h"

FCObjTextLayer::FCObjTextLayer()
{
    Limited = 1;
    Size = kDefaultSize;
    Color = kDefaultColor;
    Flags[0] = 1;
    Flags[1] = Flags[2] = Flags[3] = 0;
    LastFlag = 0;
}

std::unique_ptr<FCMemoLayer> FCObjTextLayer::CreateMemoObj() const
{
    auto memo = std::make_unique<FCMemoTextLayer>();
    static_cast<PACK_Layer&>(*memo) = Properties();
    static_cast<PACK_TextLayer&>(*memo) = TextProperties();
    return memo;
}

void FCObjTextLayer::RestoreFromMemo(const FCMemoLayer* pMemo)
{
    if (!pMemo)
        return;
    FCObjLayer::RestoreFromMemo(pMemo);
    // The kind test must precede the cast, which checks nothing at run time.
    if (pMemo->GetMemoKind() == MEMO_TEXT_LAYER)
        SetTextProperties(*static_cast<const FCMemoTextLayer*>(pMemo));
}

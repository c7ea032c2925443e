/*
 * Declares a box whose look comes from a text style it owns, with a picture that takes the style's
 * place in drawing when one is set. The effect getters reach into that style and give null when
 * there is none, so callers have to check. The picture and the style are separate: setting one
 * leaves the other untouched.
 */
#pragma once
// The text box; its text style holds the text, its picture the rendered rich text.

#include "drawing/CBoxObj.h"
#include "imaging/FCObjImage.h"

#include <memory>

class CTextObj : public CBoxObj
{
public:
    ObjKind Kind() const override { return ObjKind::Text; }
    QString KindName() const override { return QStringLiteral("Text Object"); }
    StyleFamily GetStyleFamily() const override { return STYLE_FAMILY_TEXT; }
    void AddOutline(Gdiplus::GraphicsPath& path, int w, int h, bool forImage) const override;
    explicit CTextObj(const ObjTextStyle& style);

    // Either style counts: the one inherited from the box or the text's own.
    bool HasStyle() const override { return m_pShapeStyle || m_pTextStyle; }
    // The letters are filled with the text's brush, never outlined.
    ObjDrawStyle GetDrawStyle() const override;
    void ApplyOptions(const DrawToolSettings& settings) override;
    void RenderToImage(FCObjImage& img) override;
    ObjBlend* GetBlend() const override;
    ObjShadow* GetShadow() const override;
    // Null tells callers that a text has no bevel to edit or draw.
    ObjBevel* GetBevel() const override { return nullptr; }
    ObjSmoothEdge* GetSmoothEdge() const override;
    CObj* Clone() const override;
    bool Save(const QString& key) const override;
    bool Load(const QString& key) override;
    virtual void SetTextStyle(const ObjTextStyle& style);

    void CopyTo(CTextObj& target) const;
    // The object keeps ownership; the pointer is good only until the style is replaced.
    ObjTextStyle* GetTextStyle() const { return m_pTextStyle.get(); }
    FCObjImage* GetPicture() const { return m_pPicture.get(); }
    // Takes ownership and frees the former picture. Passing null makes drawing fall back to the
    // text style.
    void SetPicture(std::unique_ptr<FCObjImage> picture) { m_pPicture = std::move(picture); }

private:
    std::unique_ptr<FCObjImage> m_pPicture;
    std::unique_ptr<ObjTextStyle> m_pTextStyle;
};

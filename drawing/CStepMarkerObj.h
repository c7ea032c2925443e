#pragma once
// A numbered step marker: a filled disc in its box with its number drawn across it in white, so
// that the steps of a how-to read in order. The disc takes the shape style's brush; the number
// is kept with the object and saved with it.

#include "drawing/CEllipseObj.h"

class CStepMarkerObj : public CEllipseObj
{
public:
    explicit CStepMarkerObj(const ObjStyle& style, int nNumber = 1);
    CStepMarkerObj();

    QString KindName() const override { return QStringLiteral("Step Marker"); }
    // The disc, then the number over it.
    void RenderToImage(FCObjImage& img) override;
    CObj* Clone() const override;
    bool Save(const QString& key) const override;
    bool Load(const QString& key) override;

    int GetNumber() const { return m_nNumber; }
    void SetNumber(int nNumber) { m_nNumber = nNumber; }

private:
    int m_nNumber = 1;
};

#pragma once
// Box kinds with handles beyond the box family's ten: the rounded rectangle (corner radius), the
// note (folded corner) and the two callouts (a pointer per half edge).

#include "drawing/CBoxObj.h"

#include <vector>

class CRoundRectObj : public CBoxObj
{
public:
    ObjKind Kind() const override { return ObjKind::RoundRect; }
    QString KindName() const override { return QStringLiteral("Round Rectangle"); }
    void AddOutline(Gdiplus::GraphicsPath& path, int w, int h, bool forImage) const override;
    explicit CRoundRectObj(const ObjStyle& style);
    explicit CRoundRectObj(const ObjSelectStyle& style);
    CRoundRectObj();

    void DrawTracker(CDC* pDC) override;
    void Scale(float fx, float fy) override;
    void DrawHandles(CDC* pDC) override;
    UINT GetHandleCursor() const override;
    void MoveHandle(int x, int y) override;
    CObj* Clone() const override;
    bool Save(const QString& key) const override;
    bool Load(const QString& key) override;
    int HitTest(int x, int y) const override;
    int GetHandleCount() const override { return 11; }
    POINT GetHandlePos(int n) const override;
    void ResetGeometry() override { Radius = kDefaultRadius; }

    void CopyTo(CRoundRectObj& target) const;

    static constexpr int kDefaultRadius = 15;
    int Radius = kDefaultRadius;
};

class CNotepadObj : public CBoxObj
{
public:
    ObjKind Kind() const override { return ObjKind::Note; }
    QString KindName() const override { return QStringLiteral("Note Object"); }
    void AddOutline(Gdiplus::GraphicsPath& path, int w, int h, bool forImage) const override;
    explicit CNotepadObj(const ObjStyle& style);
    CNotepadObj();

    UINT GetHandleCursor() const override;
    void MoveHandle(int x, int y) override;
    CObj* Clone() const override;
    bool Save(const QString& key) const override;
    bool Load(const QString& key) override;
    int GetHandleCount() const override { return 11; }
    POINT GetHandlePos(int n) const override;

    int RatioX = 10; // inner point of the fold, percent of width and height
    int RatioY = 10;
};

// One pointer of a callout, per half edge.
struct CalloutRecord
{
    int m_bEnable = 1;
    int CalloutX = 0; // tip relative to the anchor on the edge
    int CalloutY = 0;
    int RatioX = 40; // base points along the half edge, percent from its left or top end
    int RatioY = 60;

    bool operator==(const CalloutRecord&) const = default;
};

inline constexpr int kCalloutCount = 8;

// The anchor of pointer position k on the rectangle: the middle of its half edge.
POINT CalloutAnchor(int k, const RECT& r);

// The records' shared behaviour: tips as handles, scaling, saving.
class CalloutRecords
{
public:
    std::vector<CalloutRecord> Callouts;

    void SetAll(int ratioX, int ratioY);
    POINT TipPos(int k, const RECT& r) const;
    // Moves pointer k's tip to p; with clamp the tip stays outside its edge.
    void DragTip(int k, const RECT& r, POINT p, bool clamp);
    void ScaleTips(float fx, float fy);
    void DrawTips(CDC* pDC, const RECT& r, int before) const;
    bool SaveRecords(const QString& key) const;
    bool LoadRecords(const QString& key);
};

class CBoxCalloutObj : public CBoxObj, public CalloutRecords
{
public:
    ObjKind Kind() const override { return ObjKind::BoxCallout; }
    QString KindName() const override { return QStringLiteral("Rectangular Callout"); }
    void AddOutline(Gdiplus::GraphicsPath& path, int w, int h, bool forImage) const override;
    explicit CBoxCalloutObj(const ObjStyle& style);
    CBoxCalloutObj();

    void Scale(float fx, float fy) override;
    void DrawHandles(CDC* pDC) override;
    UINT GetHandleCursor() const override;
    void MoveHandle(int x, int y) override;
    CObj* Clone() const override;
    bool Save(const QString& key) const override;
    bool Load(const QString& key) override;
    int GetHandleCount() const override { return 10 + kCalloutCount; }
    POINT GetHandlePos(int n) const override;
    void ResetGeometry() override;
};

class CRoundRectCalloutObj : public CRoundRectObj, public CalloutRecords
{
public:
    ObjKind Kind() const override { return ObjKind::RoundCallout; }
    QString KindName() const override { return QStringLiteral("Round Callout"); }
    void AddOutline(Gdiplus::GraphicsPath& path, int w, int h, bool forImage) const override;
    explicit CRoundRectCalloutObj(const ObjStyle& style);
    CRoundRectCalloutObj();

    void Scale(float fx, float fy) override;
    void DrawHandles(CDC* pDC) override;
    UINT GetHandleCursor() const override;
    void MoveHandle(int x, int y) override;
    CObj* Clone() const override;
    bool Save(const QString& key) const override;
    bool Load(const QString& key) override;
    int GetHandleCount() const override { return 11 + kCalloutCount; }
    POINT GetHandlePos(int n) const override;
    void ResetGeometry() override;
};

#pragma once
// The one page of 38 image effects: up to three value groups (edit, spin and slider), a radio
// group, a check box, a combo, a colour or a 5 x 5 kernel, one control for each parameter of the
// effect's row (filters/EffectDescriptors.h). Loading reads the filter's processor back into the
// values through the row; storing builds a new processor from them. An effect whose row the
// common page does not show says that it has no options here and keeps its processor.

#include "filters/EffectDescriptors.h"
#include "pages/CPageFilter.h"
#include "platform/framework/DialogKit.h"

#include <array>
#include <memory>
#include <vector>

class QLineEdit;
class QSlider;
class QSpinBox;

class CPageFilterImageCommon : public CPageFilter
{
public:
    explicit CPageFilterImageCommon(int effectId);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The values from the bound filter's processor; nothing without one of the effect's class.
    void LoadFromProcessor();
    // A new processor of the effect from the values; null for an effect without a table row.
    std::unique_ptr<FCSinglePixelProcessBase> CreateProcessor() const;
    // Whether the effect has a row (and so controls) on this page.
    bool HasOptions() const;

    int EffectId;
    // The values of the effect's parameters, in the row's order; colours are kept below.
    EffectValues values;
    RGBQUAD toneColor{0x21, 0xA8, 0xFE, 0xFF};
    // The Blinds colour; each page keeps its own.
    RGBQUAD blindsColor{0, 0, 0, 0xFF};

private:
    struct Group
    {
        QLineEdit* edit = nullptr;
        QSpinBox* spin = nullptr;
        QSlider* slider = nullptr;
        int low = 0, high = 0;
    };
    // The label, edit, spin box and slider of value group index, on grid row index.
    void AddGroupRows(kit::Table& rows, int index, const QString& label, int low, int high);
    void ExchangeGroup(CDataExchange* pDX, int index, int& value);
    void PickColor();
    // The member that keeps a colour parameter's value.
    RGBQUAD& Colour(const EffectParam& param);
    // The first parameter of that kind (and where its values start); null when none.
    const EffectParam* ParamOf(EffectParamKind kind, size_t* at = nullptr) const;
    const EffectParam* ColourParam() const;
    // The values become the filter's processor and the controls show them; the sheet is told.
    void ShowValues();
    void ResetValues();
    void LoadKernelFile();
    void SaveKernelFile();
    void ShowColor();

    const EffectDescriptor* m_effect = nullptr; // null: no options here
    std::vector<size_t> m_offsets;               // where each parameter's values start
    std::array<Group, 3> m_groups;
    class QPushButton* m_swatch = nullptr;
    bool m_loading = false;
};

#pragma once
// The one page of 38 image effects: up to three value groups (edit, spin and slider), a radio
// group, a check box, a combo, a colour or a 5 x 5 kernel, chosen by a per-effect table. Loading
// reads the filter's processor back into the values; storing builds a new processor from them.
// An effect without a row in the table shows that it has no options here and keeps its
// processor.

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
    int p1 = 0, p2 = 0, p3 = 0;
    int option = 0;
    int check = 0;
    int videoType = 0;
    RGBQUAD toneColor{0x21, 0xA8, 0xFE, 0xFF};
    // The Blinds colour; each page keeps its own.
    RGBQUAD blindsColor{0, 0, 0, 0xFF};
    // 25 cells row by row, then scale and offset.
    std::array<int, 27> kernel{};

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
    // The values become the filter's processor and the controls show them; the sheet is told.
    void ShowValues();
    void ResetBalance();
    void LoadKernelFile();
    void SaveKernelFile();
    void ShowColor();

    std::array<Group, 3> m_groups;
    class QPushButton* m_swatch = nullptr;
    bool m_loading = false;
};

#pragma once
// The profile that captures text instead of pixels. Its input list holds four objects whose
// index is not the input kind.

#include "capture/CCapture.h"
#include "platform/base/DispatchProperties.h"

#include <memory>

class CTextFilters;
class CTextOutputs;
class CObjectTextOptions;
class CColorOptions;

namespace TextInput {
constexpr int Screen = 0;
constexpr int Window = 1;
constexpr int Region = 2;
constexpr int Object = 3;
constexpr int File = 4;
constexpr int Clipboard = 5;
constexpr int Color = 6;
constexpr int Dos = 7;
constexpr int Url = 8;
} // namespace TextInput

class CTextCapture : public CCapture
{
public:
    CTextCapture();
    ~CTextCapture() override;

    BOOL Save(const QString& key) override;
    void CopyFrom(const CCapture& other) override;
    std::unique_ptr<CCapture> NewProfile() const override;

    int MapCommandToInput(UINT commandId) const override;
    int SetInputFromCommand(UINT commandId) override;
    COutputs* GetOutputs() override;
    CFilters* GetFilters() override;
    void GetDescription(QString& name, QString& text) const override;
    void GetInputCommand(UINT& commandId, UINT& scrollCommandId) const override;

    // Takes the text, plays the shutter sound, applies the text filters, writes the text into a
    // ".txt" file of the capture data folder and opens it in the rich-text editor or hands the
    // file to the outputs.
    BOOL Capture() override;
    bool WaitsForSomeone() override;
    // Puts the text into a hidden rich-text document with a copy of the outputs; always 1.
    BOOL ShowInEditor(const QString& text, const QString& path);

    CObjectTextOptions* GetObjectTextOptions() const;
    // The properties scripts see.
    static const DispatchTable<CTextCapture>& Dispatch();
    CColorOptions* GetColorOptions() const;

    std::unique_ptr<CTextFilters> Filters;
    std::unique_ptr<CTextOutputs> Outputs;

protected:
    BOOL LoadKeys(const QString& key) override;

private:
    // The object's text or the colour value picked on the frozen screen; empty when cancelled.
    QString CaptureTextWithOverlay();
};

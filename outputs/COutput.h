#pragma once
// Base of every output: an output kind and four operations (copy itself, deliver a capture
// result, load and save its settings). A plain COutput stands for the kinds without settings
// (clipboard, screen note, messenger) and, in the Default lists, for the printer.

#include "platform/base/WinTypes.h"

#include <QString>

#include <functional>

class CaptureResult;
class CNameTemplate;
template <class T> class OptionFields;

class COutput
{
public:
    explicit COutput(int kind) : m_nOutputKind(kind) {}
    virtual ~COutput() = default;

    // A new object of the same class with the same settings, owned by the caller.
    virtual COutput* Clone() const;
    // Delivers one capture result; nonzero on success.
    virtual int Output(const CaptureResult& result);
    // Reads "Output" into the kind.
    virtual int Load(const QString& key);
    // Writes "Output" = the kind.
    virtual int Save(const QString& key);
    // "Output", the kind; every output class saves it first.
    static const OptionFields<COutput>& Fields();
    // The name template of a file output; none for the other kinds.
    virtual CNameTemplate* GetNameTemplate() { return nullptr; }

    int GetOutputKind() const { return m_nOutputKind; }

    int m_nOutputKind;

protected:
    COutput(const COutput&) = default;
    COutput& operator=(const COutput&) = default;
};

// A new object of the class that the list mode (1 image, 2 text, 3 video) gives for the kind
// stored under the key, with its defaults; none for a missing key or kind, or one the mode does
// not have. The caller loads the settings with LoadOutputObject.
COutput* CreateOutputFromKey(int mode, const QString& key);
// Loads an output when there is one, ignoring its result; always 1.
int LoadOutputObject(COutput* output, const QString& key);

// A new video file output (the recorder's, through OutputServices), owned by the caller; none
// without one.
COutput* CreateVideoFileOutput();

#pragma once
// Base of every input option object: the input kind, saved and loaded under the key its profile
// gives it.

#include "platform/base/WinTypes.h"

#include <QString>

template <class T> class OptionFields;

class CInput
{
public:
    explicit CInput(int kind = 0) : m_nInputKind(kind) {}
    CInput(const CInput&) = default;
    CInput& operator=(const CInput&) = default;
    virtual ~CInput() = default;

    // Writes "Input" and then "Desc", the key path itself.
    virtual BOOL Save(const QString& key);
    // Reads "Input"; "Desc" is not read.
    virtual BOOL Load(const QString& key);

    static const OptionFields<CInput>& Fields();

    int m_nInputKind;
};

// Loads an input in place when there is one; always 1.
int LoadInputObject(CInput* input, const QString& key);

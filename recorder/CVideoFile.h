#pragma once
// The video file output: copies the finished recording to a file named by its template, or
// asked for with the save prompt. An existing file is replaced only when the user says so.

#include "options/CNameTemplate.h"
#include "outputs/COutput.h"

class CVideoFile : public COutput
{
public:
    CVideoFile();
    CVideoFile(const CVideoFile& other);
    CVideoFile& operator=(const CVideoFile& other);

    COutput* Clone() const override;
    // Copies every file of the result; 0 when a copy failed (the user was told) or was declined.
    int Output(const CaptureResult& result) override;
    int Load(const QString& key) override;
    int Save(const QString& key) override;
    static const OptionFields<CVideoFile>& Fields();
    CNameTemplate* GetNameTemplate() override { return &m_NameTemplate; }

    CNameTemplate m_NameTemplate;
};

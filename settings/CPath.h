#pragma once
// Splits one file path into folder, file title and extension. "/" is the separator; "\" is
// accepted too, since stored values and settings files may carry Windows-style paths, and comes
// back as "/". A Linux path has no drive, so a leading "C:" stays part of the folder.

#include <QString>

class CPath
{
public:
    explicit CPath(const QString& path);
    virtual ~CPath() = default;

    // The folder with its trailing separator (for /images/a.png: /images/); empty for a bare name.
    QString GetLocation() const { return m_strDir; }
    QString GetFileTitle() const { return m_strTitle; }
    QString GetFileName() const { return m_strTitle + GetExtensionWithDot(); }
    QString GetExtensionWithDot() const;
    QString GetExtension() const { return m_strExtension; }

private:
    void Parse();

    QString m_strPath;
    QString m_strDir;
    QString m_strTitle;
    QString m_strExtension;
};

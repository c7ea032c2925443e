#pragma once
// The file-name template: turns a naming method, a folder, a fixed name, an extension and three
// name components (a prefix, the date and/or time, an automatic number) into a file path for an
// output, or into a piece of text for a caption.

#include "platform/base/WinTypes.h"

#include <QString>

#include <array>
#include <ctime>
#include <functional>
#include <memory>

template <class T> class OptionFields;

class CNameTemplateComponent
{
public:
    // The text to use now; advances the component's state where it has any.
    virtual void GetNextText(QString& text) { GetText(text); }
    // The text without side effect.
    virtual void GetText(QString& text) const { (void)text; }
    virtual ~CNameTemplateComponent() = default;
    virtual BOOL Save(const QString& key)
    {
        (void)key;
        return TRUE;
    }
    virtual BOOL Load(const QString& key)
    {
        (void)key;
        return TRUE;
    }
};

class CNameTemplateComponentPrefix : public CNameTemplateComponent
{
public:
    explicit CNameTemplateComponentPrefix(const QString& prefix) : m_strPrefix(prefix) {}
    void GetText(QString& text) const override { text = m_strPrefix; }
    BOOL Save(const QString& key) override;
    BOOL Load(const QString& key) override;
    static const OptionFields<CNameTemplateComponentPrefix>& Fields();

    QString m_strPrefix;
};

class CNameTemplateComponentDateAndTime : public CNameTemplateComponent
{
public:
    void GetText(QString& text) const override;
    BOOL Save(const QString& key) override;
    BOOL Load(const QString& key) override;
    static const OptionFields<CNameTemplateComponentDateAndTime>& Fields();

    int Mode = 1;       // 0 date, 1 time, 2 date time, 3 time date
    int DateFormat = 0; // index into DateFormatTable; not stored
    int TimeFormat = 0; // index into TimeFormatTable; not stored
};

class CNameTemplateComponentAutomaticNumber : public CNameTemplateComponent
{
public:
    void GetNextText(QString& text) override;
    void GetText(QString& text) const override;
    BOOL Save(const QString& key) override;
    BOOL Load(const QString& key) override;
    static const OptionFields<CNameTemplateComponentAutomaticNumber>& Fields();

    int m_nCounter = 0;
    int m_nDigits = 4;
};

class CNameTemplate
{
public:
    enum
    {
        SlotPrefix = 0,
        SlotDateAndTime = 1,
        SlotNumber = 2
    };

    CNameTemplate();
    CNameTemplate(const CNameTemplate& other);
    CNameTemplate& operator=(const CNameTemplate& other);
    virtual ~CNameTemplate();

    virtual BOOL Save(const QString& key);
    virtual BOOL Load(const QString& key);
    static const OptionFields<CNameTemplate>& Fields();
    // The base has no prompt of its own.
    virtual BOOL PromptFilePath(QString& path)
    {
        (void)path;
        return FALSE;
    }

    BOOL GetFilePath(QString& path);
    BOOL GetFileName(QString& name);
    BOOL GetDirectory(QString& folder, UINT defaultFolderId);
    void GenerateName(QString& text);
    void PreviewName(QString& text) const;

    BOOL SetDirectory(const QString& folder)
    {
        Directory = folder;
        return TRUE;
    }
    BOOL SetFileNamingMethod(int method)
    {
        FileNamingMethod = method;
        return TRUE;
    }
    BOOL GetExtension(QString& ext) const
    {
        ext = Extension;
        return TRUE;
    }
    BOOL SetExtension(const QString& ext)
    {
        Extension = ext;
        return TRUE;
    }

    CNameTemplateComponentPrefix& Prefix() const;
    CNameTemplateComponentDateAndTime& DateAndTime() const;
    CNameTemplateComponentAutomaticNumber& Number() const;

    int FileNamingMethod = 0; // 0 ask, 1 and 3 fixed name, 2 automatic
    QString Directory;
    QString Filename;
    QString Extension;
    UINT DefaultFolderId = 0;
    std::array<std::unique_ptr<CNameTemplateComponent>, 3> Components;
    std::array<int, 3> ComponentEnabled{1, 1, 1};

private:
    void BuildComponents();
};

// strftime formats as stored, with their display names.
constexpr int DateFormatCount = 11;
constexpr int TimeFormatCount = 4;
extern const char* const DateFormatTable[DateFormatCount];
extern const char* const DateFormatNames[DateFormatCount];
extern const char* const TimeFormatTable[TimeFormatCount];
extern const char* const TimeFormatNames[TimeFormatCount];

// The date formats are written with the runtime flags of the original platform ("%#m" without
// leading zero, "%#x" the long date); this gives the text the C library here makes of them.
QString FormatTemplateTime(const char* format, const std::tm& local);

// The user's documents folder (created when missing) with a trailing separator.
BOOL GetDocumentsCaptureFolder(QString& folder);

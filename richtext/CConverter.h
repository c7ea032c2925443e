#pragma once
// Foreign word-processor files through a converter library: the library runs on a worker thread
// and hands RTF over in blocks of at most 4096 bytes through one transfer buffer, in both
// directions. No converter library is loaded by name here; a converter is whatever
// RichTextSeams::converterFactory makes (none in the program, a fake in tests).

#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class IConverterLibrary
{
public:
    virtual ~IConverterLibrary() = default;
    virtual bool IsFormatCorrect(const QString& path) = 0;
    // Puts RTF at the start of the buffer and calls writeOut (byte count, percent) for each
    // block. 0 is success.
    virtual int ForeignToRtf(const QString& path, char* buffer,
                             const std::function<int(int, int)>& writeOut) = 0;
    // Calls readIn for each block; it answers the bytes placed at the buffer's start, 0 at the
    // end. 0 is success.
    virtual int RtfToForeign(const QString& path, char* buffer,
                             const std::function<int()>& readIn) = 0;
};

// The libraries come from RichTextSeams::converterFactory: the program has none.

class CConverter
{
public:
    static constexpr int BufferSize = 4096;

    explicit CConverter(const QString& converterName);
    ~CConverter();
    CConverter(const CConverter&) = delete;
    CConverter& operator=(const CConverter&) = delete;

    static bool IsAvailable(const QString& converterName);
    static bool AcceptsFile(const QString& converterName, const QString& path);

    bool HasLibrary() const { return m_library != nullptr; }
    bool IsFormatCorrect(const QString& path);
    // Starts the conversion: reading makes the file RTF, writing makes RTF the file. Reading
    // an empty file starts nothing and reads nothing.
    bool Open(const QString& path, bool forReading);
    // The next RTF bytes; 0 at the end, -1 when the conversion failed.
    qint64 Read(char* data, qint64 count);
    // Hands RTF to the library in blocks of at most 4096 bytes; false when it failed.
    bool Write(const char* data, qint64 count);
    // Ends a write (the library gets its end of data) and waits for the worker; false when the
    // conversion failed.
    bool Close();
    int GetPercent() const;

private:
    void run();

    std::unique_ptr<IConverterLibrary> m_library;
    QString m_path;
    bool m_foreignToRtf = true;
    std::thread m_worker;

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    char m_buffer[BufferSize] = {};
    int m_available = 0;  // bytes in the buffer for the other side
    int m_taken = 0;      // bytes of them the reader has copied
    bool m_wantData = false;
    bool m_endOfData = false;
    bool m_done = true;
    bool m_failed = false;
    int m_percent = 0;
};

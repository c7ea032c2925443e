/*
 * Runs a blocking converter library on a worker thread and lets the caller pull or push RTF as a
 * stream. Both sides share one buffer, one mutex and one condition variable: a side fills or
 * empties the buffer, changes the flags, notifies, and waits for the other. Open starts the
 * worker, Read or Write moves the data, and Close must follow before another Open.
 */
#include "richtext/CConverter.h"

#include "richtext/RichTextSeams.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

// Without a factory the library is null, and IsAvailable, IsFormatCorrect and Open then report
// false.
std::unique_ptr<IConverterLibrary> MakeLibrary(const QString& name)
{
    const auto& factory = GetRichTextSeams().converterFactory;
    return factory ? factory(name) : nullptr;
}

} // namespace

CConverter::CConverter(const QString& converterName) : m_library(MakeLibrary(converterName)) {}

// Joins the worker, since destroying a std::thread that is still joinable ends the program.
CConverter::~CConverter()
{
    Close();
}

bool CConverter::IsAvailable(const QString& converterName)
{
    return CConverter(converterName).HasLibrary();
}

bool CConverter::AcceptsFile(const QString& converterName, const QString& path)
{
    return CConverter(converterName).IsFormatCorrect(path);
}

bool CConverter::IsFormatCorrect(const QString& path)
{
    return m_library && m_library->IsFormatCorrect(path);
}

bool CConverter::Open(const QString& path, bool forReading)
{
    // A finished worker stays joinable until Close, so a second Open is refused until then.
    if (!m_library || m_worker.joinable())
        return false;
    m_path = path;
    m_foreignToRtf = forReading;
    // No worker is started here, so Read finds none and returns 0. A missing file also has size 0,
    // and the existence test makes that a failure.
    if (forReading && QFileInfo(path).size() == 0)
        return QFileInfo::exists(path);
    // The state is reset before the thread exists, so the worker cannot see flags of an earlier
    // conversion.
    std::lock_guard lock(m_lock);
    m_done = false;
    m_failed = false;
    m_available = m_taken = 0;
    m_wantData = m_endOfData = false;
    m_worker = std::thread([this] { run(); });
    return true;
}

void CConverter::run()
{
    int result = 0;
    if (m_foreignToRtf) {
        result = m_library->ForeignToRtf(m_path, m_buffer, [this](int count, int percent) {
            std::unique_lock lock(m_lock);
            m_percent = percent;
            if (count <= 0 || m_endOfData)
                return 0;
            // Caps the count at the buffer size, so Read never copies from beyond the buffer.
            m_available = std::min(count, BufferSize);
            m_taken = 0;
            m_changed.notify_all();
            // The block stays until the reader has taken all of it.
            m_changed.wait(lock, [this] { return m_available == 0 || m_endOfData; });
            return 0;
        });
    } else {
        // Each call asks for the next block and sleeps until Write has filled the buffer or Close
        // has set the end of data, which the library sees as 0 bytes.
        result = m_library->RtfToForeign(m_path, m_buffer, [this] {
            std::unique_lock lock(m_lock);
            m_available = 0;
            m_wantData = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !m_wantData || m_endOfData; });
            m_wantData = false;
            return m_endOfData ? 0 : m_available;
        });
    }
    std::lock_guard lock(m_lock);
    m_failed = result != 0;
    m_done = true;
    m_percent = 100;
    m_changed.notify_all();
}

// Blocks until count bytes are copied or the conversion ends, so a short result means the end.
// After a failure it returns -1 even if this call had already copied something.
qint64 CConverter::Read(char* data, qint64 count)
{
    if (!m_worker.joinable())
        return 0;
    qint64 copied = 0;
    std::unique_lock lock(m_lock);
    while (copied < count) {
        m_changed.wait(lock, [this] { return m_available > m_taken || m_done; });
        if (m_available <= m_taken) {
            if (m_failed)
                return -1;
            break;
        }
        const int n = int(std::min<qint64>(count - copied, m_available - m_taken));
        std::memcpy(data + copied, m_buffer + m_taken, size_t(n));
        copied += n;
        m_taken += n;
        // Only an emptied buffer wakes the worker; a partly read block stays for the next Read.
        if (m_taken == m_available) {
            m_available = m_taken = 0;
            m_changed.notify_all();
        }
    }
    return copied;
}

bool CConverter::Write(const char* data, qint64 count)
{
    if (!m_worker.joinable())
        return false;
    std::unique_lock lock(m_lock);
    // 10000 bytes go over as blocks of 4096, 4096 and 1808, each waiting for the library's next
    // request.
    for (qint64 at = 0; at < count;) {
        m_changed.wait(lock, [this] { return m_wantData || m_done; });
        if (m_done)
            return false;
        const int n = int(std::min<qint64>(count - at, BufferSize));
        std::memcpy(m_buffer, data + at, size_t(n));
        m_available = n;
        m_wantData = false;
        at += n;
        m_changed.notify_all();
    }
    return true;
}

bool CConverter::Close()
{
    if (!m_worker.joinable())
        return !m_failed;
    {
        // Write returns before the library has picked up its last block. Waiting for the next
        // request ensures that block was taken; setting the end of data earlier would drop it.
        std::unique_lock lock(m_lock);
        if (!m_foreignToRtf)
            m_changed.wait(lock, [this] { return m_wantData || m_done; });
        // The library's next request gets the end of data; a reader stopping early lets the
        // worker run to its end.
        m_endOfData = true;
        m_available = m_taken = 0;
        m_changed.notify_all();
    }
    m_worker.join();
    return !m_failed;
}

int CConverter::GetPercent() const
{
    std::lock_guard lock(m_lock);
    return m_percent;
}

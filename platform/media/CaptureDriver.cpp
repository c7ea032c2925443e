/*
 * Lists the cameras by driver index, tells how to open each, and reads or sets a Video4Linux
 * device's controls and formats. An index below 10 is answered by opening /dev/videoN anew, so the
 * answer follows what is plugged in at that moment; from 10 on it indexes a list made once from
 * the environment variable. The device functions share no descriptor: each opens the path in a
 * DeviceFile, sends its ioctls and closes it on return. A CameraFormat picked from
 * GetCameraFormats goes through CameraFormatOptions to become options for opening the input.
 */
#include "platform/media/CaptureDriver.h"

#include "platform/media/VideoFileReader.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMutex>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcCamera, "quorvex.media.camera")

namespace {

constexpr const char* kSourcesVariable = "QUORVEX_CAMERA_SOURCES";

QString DevicePath(int index)
{
    return QStringLiteral("/dev/video%1").arg(index);
}

// An open device descriptor, closed when it goes.
class DeviceFile
{
public:
    explicit DeviceFile(const QString& path)
        : m_fd(::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC)),
          m_error(m_fd < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QString())
    {
    }
    ~DeviceFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Two copies would both close the same descriptor, the second perhaps closing a file opened
    // since under that number.
    DeviceFile(const DeviceFile&) = delete;
    DeviceFile& operator=(const DeviceFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    const QString& Error() const { return m_error; }
    // The request, repeated when a signal interrupts it; false with the reason kept.
    bool Control(unsigned long request, void* argument)
    {
        int rc;
        do
            rc = ::ioctl(m_fd, request, argument);
        while (rc < 0 && errno == EINTR);
        // A failure overwrites the earlier reason, including the failure that normally ends an
        // enumeration, so Error() is to be read right after the call that failed.
        if (rc < 0)
            m_error = QString::fromLocal8Bit(std::strerror(errno));
        return rc >= 0;
    }

private:
    int m_fd;
    QString m_error;
};

// A name field may be filled to its last byte with no terminator, so the search for the end stops
// at the field's size.
QString Text(const __u8* bytes, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes), int(strnlen(reinterpret_cast<const char*>(bytes), size)));
}

// The extra inputs that open, found once: an entry that does not open is logged and left out.
const std::vector<CaptureDriverInput>& ExtraInputs()
{
    // Built by the first caller while other threads calling meanwhile wait. Later changes to the
    // variable are not seen, so an index from 10 on keeps meaning the same input.
    static const std::vector<CaptureDriverInput> inputs = [] {
        std::vector<CaptureDriverInput> found;
        const QString entries = qEnvironmentVariable(kSourcesVariable);
        for (const QString& entry : entries.split(';', Qt::SkipEmptyParts)) {
            // Only the first colon separates, as the input's text may hold more:
            // "lavfi:testsrc2=size=320x240:rate=15" gives the format "lavfi" and the input
            // "testsrc2=size=320x240:rate=15". No colon gives -1 and an empty format 0; both are
            // refused.
            const int colon = entry.indexOf(':');
            if (colon <= 0) {
                qCWarning(lcCamera) << kSourcesVariable << "entry without a format:" << entry;
                continue;
            }
            CaptureDriverInput input{entry.left(colon).trimmed(), entry.mid(colon + 1), false};
            // A FIFO or socket could hold the probe (and the window listing it) forever: it is
            // listed unprobed, and opening it, off this thread, says what it does.
            struct stat st{};
            // Text that is no path, such as a filter graph, fails the stat and goes on to the
            // probe, as a regular file does.
            if (::stat(QFile::encodeName(input.url).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
                found.push_back(input);
                continue;
            }
            VideoFileReader probe;
            if (!probe.OpenInput(input.format, input.url)) {
                qCWarning(lcCamera) << "camera source" << entry << "does not open:" << probe.GetError();
                continue;
            }
            found.push_back(input);
        }
        return found;
    }();
    return inputs;
}

} // namespace

bool GetCaptureDriverDescription(int index, QString& name, QString& version)
{
    if (index >= kCaptureDeviceCount) {
        const auto& extra = ExtraInputs();
        if (size_t(index - kCaptureDeviceCount) >= extra.size())
            return false;
        const CaptureDriverInput& input = extra[size_t(index - kCaptureDeviceCount)];
        name = input.format + ":" + input.url;
        version.clear();
        return true;
    }
    if (index < 0)
        return false;
    DeviceFile device(DevicePath(index));
    v4l2_capability caps{};
    if (!device.IsOpen() || !device.Control(VIDIOC_QUERYCAP, &caps))
        return false;
    // capabilities covers the whole physical device, device_caps just this node. A webcam may have
    // a second node for metadata whose capabilities still name video capture; going by
    // device_caps, where the driver fills it, keeps that node off the list.
    const __u32 what = caps.capabilities & V4L2_CAP_DEVICE_CAPS ? caps.device_caps : caps.capabilities;
    if (!(what & V4L2_CAP_VIDEO_CAPTURE))
        return false;
    name = Text(caps.card, sizeof(caps.card));
    // The version packs major, minor and patch into one number: 0x060102 from the driver uvcvideo
    // reads "uvcvideo 6.1.2".
    version = QStringLiteral("%1 %2.%3.%4")
                  .arg(Text(caps.driver, sizeof(caps.driver)))
                  .arg(caps.version >> 16)
                  .arg((caps.version >> 8) & 0xFF)
                  .arg(caps.version & 0xFF);
    return true;
}

std::vector<int> GetCaptureDriverIndexes()
{
    // The indexes can have gaps: with cameras at video0 and video2 and one extra input the result
    // is 0, 2, 10, so a position in this list is no driver index.
    std::vector<int> indexes;
    QString name, version;
    for (int i = 0; i < kCaptureDeviceCount + int(ExtraInputs().size()); ++i)
        if (GetCaptureDriverDescription(i, name, version))
            indexes.push_back(i);
    return indexes;
}

bool GetCaptureDriverInput(int index, CaptureDriverInput& input)
{
    if (index >= kCaptureDeviceCount) {
        const auto& extra = ExtraInputs();
        if (size_t(index - kCaptureDeviceCount) >= extra.size())
            return false;
        input = extra[size_t(index - kCaptureDeviceCount)];
        return true;
    }
    QString name, version;
    if (!GetCaptureDriverDescription(index, name, version))
        return false;
    input = CaptureDriverInput{QStringLiteral("video4linux2"), DevicePath(index), true};
    return true;
}

std::vector<CameraControl> GetCameraControls(const QString& path, QString* why)
{
    std::vector<CameraControl> controls;
    DeviceFile device(path);
    if (!device.IsOpen()) {
        if (why)
            *why = device.Error();
        return controls;
    }
    v4l2_queryctrl query{};
    // With this flag the driver returns the first control whose id is above the one given, so
    // starting from 0 walks them in rising order until the ioctl fails. That failure is the normal
    // end and is not put in why.
    query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
    while (device.Control(VIDIOC_QUERYCTRL, &query)) {
        const bool usable = !(query.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY)) &&
                            (query.type == V4L2_CTRL_TYPE_INTEGER || query.type == V4L2_CTRL_TYPE_BOOLEAN ||
                             query.type == V4L2_CTRL_TYPE_MENU);
        if (usable) {
            // Preset to the default, which stays as the listed value when the read fails.
            v4l2_control current{query.id, query.default_value};
            device.Control(VIDIOC_G_CTRL, &current);
            controls.push_back({query.id, Text(query.name, sizeof(query.name)), int(query.type),
                                query.minimum, query.maximum, std::max(1, query.step),
                                query.default_value, current.value});
        }
        // The driver has replaced query.id with the id it found, without the flag. Left so, the
        // next call would return the same control again and the loop would not end.
        query.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
    }
    return controls;
}

bool SetCameraControl(const QString& path, unsigned id, int value, QString* why)
{
    DeviceFile device(path);
    // The value is not checked here: the driver clamps or refuses it, and a clamped value is not
    // handed back. The setting belongs to the device, so it outlasts this descriptor.
    v4l2_control control{id, value};
    const bool ok = device.IsOpen() && device.Control(VIDIOC_S_CTRL, &control);
    if (!ok && why)
        *why = device.Error();
    return ok;
}

std::vector<CameraFormat> GetCameraFormats(const QString& path, QString* why)
{
    std::vector<CameraFormat> formats;
    DeviceFile device(path);
    if (!device.IsOpen()) {
        if (why)
            *why = device.Error();
        return formats;
    }
    v4l2_fmtdesc format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (format.index = 0; device.Control(VIDIOC_ENUM_FMT, &format); ++format.index) {
        const QString formatName = Text(format.description, sizeof(format.description));
        CameraFormat entry;
        entry.fourcc = format.pixelformat;
        v4l2_frmsizeenum size{};
        size.pixel_format = format.pixelformat;
        for (size.index = 0; device.Control(VIDIOC_ENUM_FRAMESIZES, &size); ++size.index) {
            // A range of sizes comes as a single record, so one line covers it, with width and
            // height left at 0.
            if (size.type != V4L2_FRMSIZE_TYPE_DISCRETE) {
                entry.line = QStringLiteral("%1\t%2x%3 to %4x%5")
                                 .arg(formatName)
                                 .arg(size.stepwise.min_width)
                                 .arg(size.stepwise.min_height)
                                 .arg(size.stepwise.max_width)
                                 .arg(size.stepwise.max_height);
                formats.push_back(entry);
                break;
            }
            entry.width = int(size.discrete.width);
            entry.height = int(size.discrete.height);
            const QString frame = QStringLiteral("%1x%2").arg(entry.width).arg(entry.height);
            v4l2_frmivalenum interval{};
            interval.pixel_format = format.pixelformat;
            interval.width = size.discrete.width;
            interval.height = size.discrete.height;
            bool any = false;
            for (interval.index = 0; device.Control(VIDIOC_ENUM_FRAMEINTERVALS, &interval); ++interval.index) {
                if (interval.type != V4L2_FRMIVAL_TYPE_DISCRETE || interval.discrete.numerator == 0)
                    break;
                // An interval of n/d seconds is d/n frames a second.
                entry.fpsNum = int(interval.discrete.denominator);
                entry.fpsDen = int(interval.discrete.numerator);
                // An interval of 1001/30000 seconds is shown as "29.97 fps", while fpsNum and
                // fpsDen keep the exact 30000 and 1001.
                entry.line = QStringLiteral("%1\t%2\t%3 fps")
                                 .arg(formatName, frame)
                                 .arg(double(entry.fpsNum) / entry.fpsDen);
                formats.push_back(entry);
                any = true;
            }
            if (!any) {
                // No discrete interval was listed for this size. The entry may still hold the rate
                // of the size before it, which would otherwise be passed on as this one's.
                entry.fpsNum = entry.fpsDen = 0;
                entry.line = formatName + "\t" + frame;
                formats.push_back(entry);
            }
        }
    }
    return formats;
}

QList<QPair<QByteArray, QByteArray>> CameraFormatOptions(const CameraFormat& format)
{
    // FFmpeg's names for the pixel formats cameras commonly give.
    static const struct
    {
        uint32_t fourcc;
        const char* name;
    } kNames[] = {
        {v4l2_fourcc('Y', 'U', 'Y', 'V'), "yuyv422"}, {v4l2_fourcc('U', 'Y', 'V', 'Y'), "uyvy422"},
        {v4l2_fourcc('M', 'J', 'P', 'G'), "mjpeg"},   {v4l2_fourcc('J', 'P', 'E', 'G'), "mjpeg"},
        {v4l2_fourcc('H', '2', '6', '4'), "h264"},    {v4l2_fourcc('N', 'V', '1', '2'), "nv12"},
        {v4l2_fourcc('Y', 'U', '1', '2'), "yuv420p"}, {v4l2_fourcc('R', 'G', 'B', '3'), "rgb24"},
        {v4l2_fourcc('B', 'G', 'R', '3'), "bgr24"},   {v4l2_fourcc('G', 'R', 'E', 'Y'), "gray"},
    };
    // YUYV at 640x480 and 30/1 gives input_format=yuyv422, video_size=640x480 and framerate=30/1.
    // A pixel format outside the table adds no input_format, which leaves the choice to FFmpeg.
    QList<QPair<QByteArray, QByteArray>> options;
    for (const auto& known : kNames)
        if (known.fourcc == format.fourcc)
            options.append(qMakePair(QByteArray("input_format"), QByteArray(known.name)));
    if (format.width > 0 && format.height > 0)
        options.append(qMakePair(QByteArray("video_size"), QByteArray::number(format.width) + "x" +
                                                               QByteArray::number(format.height)));
    if (format.fpsNum > 0 && format.fpsDen > 0)
        options.append(qMakePair(QByteArray("framerate"), QByteArray::number(format.fpsNum) + "/" +
                                                              QByteArray::number(format.fpsDen)));
    return options;
}

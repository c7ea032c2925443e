#pragma once
// The cameras the program records from: Video4Linux devices /dev/video0 to /dev/video9 that
// capture video, then the FFmpeg inputs named in QUORVEX_CAMERA_SOURCES ("format:input" entries
// separated by ";", e.g. "lavfi:testsrc2=size=320x240:rate=15"), which the tests use. Each has a
// driver index: the devices' numbers, the extra inputs from 10 on. Also the device's controls
// and formats, read and set through the Video4Linux interface.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>

#include <vector>

constexpr int kCaptureDeviceCount = 10; // /dev/video0 to /dev/video9

// The driver's name and version; false when the index is no camera here.
bool GetCaptureDriverDescription(int index, QString& name, QString& version);
// Every index that has a description, in order.
std::vector<int> GetCaptureDriverIndexes();

// How to open a driver with VideoFileReader::OpenInput.
struct CaptureDriverInput
{
    QString format; // "video4linux2", "lavfi", ...
    QString url;    // the device path or the input's text
    bool device = false; // a Video4Linux device, with controls and formats
};
bool GetCaptureDriverInput(int index, CaptureDriverInput& input);

// One adjustable control of a device (brightness, contrast...).
struct CameraControl
{
    unsigned id = 0;
    QString name;
    int type = 0; // the interface's control type: 1 integer, 2 boolean, 3 menu
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    int defaultValue = 0;
    int value = 0;
};
// The device's controls; empty with the reason in why when it cannot be asked.
std::vector<CameraControl> GetCameraControls(const QString& path, QString* why = nullptr);
bool SetCameraControl(const QString& path, unsigned id, int value, QString* why = nullptr);
// One way the device delivers pictures: a pixel format, a frame size and a frame interval.
struct CameraFormat
{
    QString line;        // as listed: "YUYV 4:2:2 (YUYV)\t640x480\t30 fps"
    uint32_t fourcc = 0; // the interface's pixel format code
    int width = 0, height = 0; // 0: a range of sizes, opened at the device's own
    int fpsNum = 0, fpsDen = 0; // the rate as a fraction; 0: not given
};
// Every pixel format, frame size and frame interval the device offers.
std::vector<CameraFormat> GetCameraFormats(const QString& path, QString* why = nullptr);
// The video4linux2 input's options that open the device in the format: "input_format" (where
// FFmpeg has a name for the pixel format), "video_size" and "framerate" (where the format gives
// them).
QList<QPair<QByteArray, QByteArray>> CameraFormatOptions(const CameraFormat& format);

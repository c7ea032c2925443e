#include "app/main/EarlyPicture.h"

#include "platform/codecs/JpegReduced.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <jpeglib.h>

namespace {

// Larger files are left to the program's own reader.
constexpr off_t kMostFileBytes = off_t(1) << 30;
// A reduced picture larger than this many times the box is not worth starting early (a file of
// enormous pixel counts): the program's reader checks such sizes against the memory there is.
constexpr int64_t kMostBoxAreas = 4;

// One decoding; a dropped one runs to its end on its own and keeps nothing.
struct Job
{
    std::mutex mutex;
    std::string path;
    std::unique_ptr<EarlyPicture> picture;
    bool dropped = false;
};

struct Early
{
    std::mutex mutex;
    std::thread worker;
    std::shared_ptr<Job> job; // the one not yet taken or dropped
};

// Never destroyed: a thread still running when the program ends must not be destroyed joinable.
Early& State()
{
    static Early* early = new Early;
    return *early;
}

// The whole file, when it is a regular file of a sensible size (a named pipe is not waited on).
bool ReadFile(const char* path, std::vector<uint8_t>& bytes)
{
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 4 &&
              st.st_size <= kMostFileBytes;
    if (ok) {
        bytes.resize(size_t(st.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        bytes.resize(got);
        ok = got >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8;
    }
    ::close(fd);
    return ok;
}

struct Errors
{
    jpeg_error_mgr base;
    jmp_buf jump;
};

void OnError(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<Errors*>(cinfo->err)->jump, 1);
}

void OnMessage(j_common_ptr, int) {}

// No object with a destructor is made between the setjmp and the library's calls.
bool DecodeInner(jpeg_decompress_struct& cinfo, Errors& err, const std::vector<uint8_t>& data,
                 int boxWidth, int boxHeight, EarlyPicture& out)
{
    if (setjmp(err.jump))
        return false;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
        return false;
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && out.exif.empty())
            out.exif.assign(m->data, m->data + m->data_length);
    out.fullWidth = int(cinfo.image_width);
    out.fullHeight = int(cinfo.image_height);
    out.eighths = codecs::JpegReducedScale(out.fullWidth, out.fullHeight, boxWidth, boxHeight);
    out.width = codecs::JpegScaledLength(out.fullWidth, out.eighths);
    out.height = codecs::JpegScaledLength(out.fullHeight, out.eighths);
    if (int64_t(out.width) * out.height > kMostBoxAreas * boxWidth * boxHeight)
        return false;
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGRX;
    cinfo.scale_num = unsigned(out.eighths);
    cinfo.scale_denom = 8;
    jpeg_start_decompress(&cinfo);
    if (int(cinfo.output_width) != out.width || int(cinfo.output_height) != out.height)
        return false;
    out.channels = grey ? 1 : 4;
    const size_t rowBytes = size_t(out.width) * size_t(out.channels);
    out.rows.resize(rowBytes * size_t(out.height));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.rows.data() + rowBytes * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

std::unique_ptr<EarlyPicture> Decode(const std::string& path, int boxWidth, int boxHeight)
{
    std::vector<uint8_t> data;
    if (!ReadFile(path.c_str(), data))
        return nullptr;
    auto picture = std::make_unique<EarlyPicture>();
    jpeg_decompress_struct cinfo{};
    Errors err{};
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = OnError;
    err.base.emit_message = OnMessage;
    const bool ok = DecodeInner(cinfo, err, data, boxWidth, boxHeight, *picture);
    jpeg_destroy_decompress(&cinfo);
    return ok ? std::move(picture) : nullptr;
}

// The size of the display's screen (all its monitors), asked of the X server. libxcb is opened
// here, not linked: a capture verb the starter hands over loads no window library.
bool ScreenSize(int& width, int& height)
{
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb)
        return false;
    const auto connect = reinterpret_cast<decltype(&xcb_connect)>(dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<decltype(&xcb_connection_has_error)>(
        dlsym(xcb, "xcb_connection_has_error"));
    const auto setup = reinterpret_cast<decltype(&xcb_get_setup)>(dlsym(xcb, "xcb_get_setup"));
    const auto roots = reinterpret_cast<decltype(&xcb_setup_roots_iterator)>(
        dlsym(xcb, "xcb_setup_roots_iterator"));
    const auto next = reinterpret_cast<decltype(&xcb_screen_next)>(dlsym(xcb, "xcb_screen_next"));
    const auto disconnect =
        reinterpret_cast<decltype(&xcb_disconnect)>(dlsym(xcb, "xcb_disconnect"));
    bool ok = false;
    if (connect && hasError && setup && roots && next && disconnect) {
        int number = 0;
        xcb_connection_t* c = connect(nullptr, &number);
        if (c && !hasError(c)) {
            xcb_screen_iterator_t it = roots(setup(c));
            for (; it.rem && number > 0; --number)
                next(&it);
            if (it.rem) {
                width = it.data->width_in_pixels;
                height = it.data->height_in_pixels;
                ok = width > 0 && height > 0;
            }
        }
        if (c)
            disconnect(c);
    }
    // Kept open: the program loads it anyway.
    return ok;
}

} // namespace

void StartEarlyPicture(const char* path, int boxWidth, int boxHeight)
{
    Early& early = State();
    std::lock_guard lock(early.mutex);
    if (early.job || !path || boxWidth <= 0 || boxHeight <= 0)
        return;
    auto job = std::make_shared<Job>();
    job->path = path;
    early.job = job;
    early.worker = std::thread([job, boxWidth, boxHeight] {
        std::unique_ptr<EarlyPicture> picture = Decode(job->path, boxWidth, boxHeight);
        std::lock_guard lock(job->mutex);
        if (!job->dropped)
            job->picture = std::move(picture);
    });
}

void StartEarlyPictureForCommandLine(int argc, char** argv)
{
    // Only where the program will show its windows on the X server.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    if (argc != 2 || argv[1][0] == '-' || !display || !*display ||
        (platform ? std::strncmp(platform, "xcb", 3) != 0 : std::getenv("WAYLAND_DISPLAY") != nullptr))
        return;
    int width = 0, height = 0;
    if (ScreenSize(width, height))
        StartEarlyPicture(argv[1], width, height);
}

std::unique_ptr<EarlyPicture> TakeEarlyPicture(const char* path)
{
    Early& early = State();
    std::shared_ptr<Job> job;
    std::thread worker;
    {
        std::lock_guard lock(early.mutex);
        job = std::move(early.job);
        worker = std::move(early.worker);
    }
    if (!job)
        return nullptr;
    if (!path || job->path != path) {
        std::lock_guard lock(job->mutex);
        job->dropped = true;
        job->picture.reset();
        worker.detach();
        return nullptr;
    }
    worker.join();
    std::lock_guard lock(job->mutex);
    return std::move(job->picture);
}

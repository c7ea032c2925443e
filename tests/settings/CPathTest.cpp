/*
 * Checks how CPath splits a path string into location, title, extension and full file name. A
 * table of inputs with their expected pieces drives one loop that compares the getters for each
 * row, and a second test uses very long pieces to show that none is cut short. Expected locations
 * have forward slashes and keep the final one, whichever separators went in.
 */
#include "settings/CPath.h"

#include <gtest/gtest.h>

namespace {

struct PathCase
{
    const char* path;
    const char* location;
    const char* title;
    // Held without its dot; empty when the name has no extension.
    const char* extension;
    const char* fileName;
};

const PathCase kCases[] = {
    // Windows-style paths, as stored values may carry them.
    {"C:\\dir\\file.tar.gz", "C:/dir/", "file.tar", "gz", "file.tar.gz"},
    {"\"C:\\dir\\file.tar.gz\"", "C:/dir/", "file.tar", "gz", "file.tar.gz"},
    {"C:/x/y.png", "C:/x/", "y", "png", "y.png"},
    {"C:\\images\\a.png", "C:/images/", "a", "png", "a.png"},
    {"\\\\server\\share\\pic.JPG", "//server/share/", "pic", "JPG", "pic.JPG"},
    // Linux paths.
    {"/home/ann/shots/cap 1.png", "/home/ann/shots/", "cap 1", "png", "cap 1.png"},
    {"/home/ann/.config/x", "/home/ann/.config/", "x", "", "x"},
    {"/a.b/c", "/a.b/", "c", "", "c"},
    {"/tmp/", "/tmp/", "", "", ""},
    {"/", "/", "", "", ""},
    {"readme", "", "readme", "", "readme"},
    {"\"/q/z.bmp\"", "/q/", "z", "bmp", "z.bmp"},
    // A leading dot starts a hidden file's name, not an extension.
    {".hidden", "", ".hidden", "", ".hidden"},
    {"/home/ann/.bashrc", "/home/ann/", ".bashrc", "", ".bashrc"},
    {"/home/ann/.notes.txt", "/home/ann/", ".notes", "txt", ".notes.txt"},
    {"..", "", "..", "", ".."},
    // A trailing dot is part of the name.
    {"/x/name.", "/x/", "name.", "", "name."},
    {"", "", "", "", ""},
    {"\"\"", "", "", "", ""},
    // A lone quote is no pair of enclosing quotes.
    {"\"a.png", "", "\"a", "png", "\"a.png"},
};

} // namespace

TEST(CPath, SplitsWindowsStyleAndLinuxPaths)
{
    for (const PathCase& c : kCases) {
        SCOPED_TRACE(c.path);
        const CPath path(QString::fromUtf8(c.path));
        EXPECT_EQ(path.GetLocation(), c.location);
        EXPECT_EQ(path.GetFileTitle(), c.title);
        EXPECT_EQ(path.GetExtension(), c.extension);
        EXPECT_EQ(path.GetFileName(), c.fileName);
        // The dot comes only with an extension: "y.png" gives ".png", while "/x/name." gives an
        // empty string, not a lone dot.
        EXPECT_EQ(path.GetExtensionWithDot(),
                  *c.extension ? QString(".") + c.extension : QString());
    }
}

TEST(CPath, LongPathsAreSplitWhole)
{
    const QString folder = "/" + QString(300, u'd') + "/";
    // The folder and the title each exceed the 260 characters of the Windows MAX_PATH limit by
    // themselves.
    const CPath path(folder + QString(300, u'n') + ".png");
    EXPECT_EQ(path.GetLocation(), folder);
    EXPECT_EQ(path.GetFileTitle().size(), 300);
    EXPECT_EQ(path.GetExtension(), "png");
}

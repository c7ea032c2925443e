/*
 * Copies, moves, renames and deletes files and folders, one request at a time, with wildcards
 * allowed in the last part of the source path. Runner expands the source into matches, settles
 * whether they go into a folder or to an exact name, and handles them in turn; it stops at the
 * first failure or refused question, and what was finished before stays done. Copied files and
 * folders are built under a temporary name beside their target and renamed into place. The helpers
 * report trouble through Failure, which Runner turns into the result that RunFileOperation logs
 * and returns.
 */
#include "platform/shell/FileEngine.h"

#include "platform/base/QuorvexPaths.h"
#include "platform/shell/ShellLog.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

namespace {

// What went wrong and where, with an errno value; an empty path means nothing has been recorded
// yet, which callers test before adding their own.
struct Failure
{
    std::string path;
    int error;
};

std::string Parent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Join(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Stored paths may carry "\"; a trailing separator names the same thing.
std::string Normalise(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// lstat makes a dangling link count as existing, while IsDir follows links and so accepts a link
// to a folder.
bool Exists(const std::string& path, struct stat* st = nullptr)
{
    struct stat local
    {
    };
    return ::lstat(path.c_str(), st ? st : &local) == 0;
}

bool IsDir(const std::string& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A name beside the target that nobody else uses.
std::string TemporaryNameBeside(const std::string& target)
{
    static thread_local std::mt19937 rng{std::random_device{}()};
    const std::string folder = Parent(target);
    for (;;) {
        // The same folder keeps the later rename within one file system. The base name is cut to
        // 200 bytes, so the new name has at most 1 + 200 + 6 + 9 = 216 bytes, under the usual
        // limit of 255.
        const std::string name = Join(folder, "." + BaseName(target).substr(0, 200) + ".part-" +
                                                  std::to_string(rng() % 1000000000));
        if (!Exists(name))
            return name;
    }
}

bool CopyBytes(int in, int out)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take less than it was given: of 65536 bytes it may accept 40000, and the next
        // turn offers the other 25536.
        for (ssize_t put = 0; put < got;) {
            const ssize_t n = ::write(out, buffer + put, size_t(got - put));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            put += n;
        }
    }
}

// Copies one file (or link) to the exact path given, through a temporary name.
bool CopyOneFile(const std::string& source, const std::string& target, Failure& failure)
{
    struct stat st
    {
    };
    if (::lstat(source.c_str(), &st) != 0) {
        failure = {source, errno};
        return false;
    }
    const std::string temp = TemporaryNameBeside(target);
    if (S_ISLNK(st.st_mode)) {
        std::string link(size_t(st.st_size) + 1, '\0');
        const ssize_t n = ::readlink(source.c_str(), link.data(), link.size());
        if (n < 0 || ::symlink(link.substr(0, size_t(n)).c_str(), temp.c_str()) != 0) {
            failure = {n < 0 ? source : target, errno};
            return false;
        }
    } else {
        const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) {
            failure = {source, errno};
            return false;
        }
        // O_EXCL fails if the name was taken after TemporaryNameBeside looked, and mode 0600 keeps
        // the unfinished copy to its owner.
        const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out < 0) {
            failure = {target, errno};
            ::close(in);
            return false;
        }
        bool ok = CopyBytes(in, out);
        // Taken at once, as later calls may change errno; it counts only when ok is false.
        int error = errno;
        const timespec times[2] = {st.st_atim, st.st_mtim};
        // Times are set after the last write, which would change them again.
        if (ok && (::fchmod(out, st.st_mode & 07777) != 0 || ::futimens(out, times) != 0)) {
            ok = false;
            error = errno;
        }
        if (::close(out) != 0 && ok) {
            ok = false;
            error = errno;
        }
        ::close(in);
        if (!ok) {
            ::unlink(temp.c_str());
            failure = {target, error};
            return false;
        }
    }
    // The rename puts the finished file in place of an old one in one step, so no reader meets
    // half a file.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        failure = {target, errno};
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool CopyTree(const std::string& source, const std::string& target, Failure& failure);

// Copies a folder's contents into an existing folder.
bool CopyContents(const std::string& source, const std::string& target, Failure& failure)
{
    DIR* dir = ::opendir(source.c_str());
    if (!dir) {
        failure = {source, errno};
        return false;
    }
    bool ok = true;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (!CopyTree(Join(source, name), Join(target, name), failure)) {
            ok = false;
            break;
        }
    }
    ::closedir(dir);
    return ok;
}

// A folder is built under a temporary name and renamed into place when complete.
bool CopyTree(const std::string& source, const std::string& target, Failure& failure)
{
    struct stat st
    {
    };
    if (::lstat(source.c_str(), &st) != 0) {
        failure = {source, errno};
        return false;
    }
    if (!S_ISDIR(st.st_mode))
        return CopyOneFile(source, target, failure);
    const std::string temp = TemporaryNameBeside(target);
    // The folder gets its real mode only once filled: a source of mode 0555 would otherwise refuse
    // the files copied into it.
    if (::mkdir(temp.c_str(), 0700) != 0) {
        failure = {target, errno};
        return false;
    }
    if (!CopyContents(source, temp, failure) || ::chmod(temp.c_str(), st.st_mode & 07777) != 0 ||
        ::rename(temp.c_str(), target.c_str()) != 0) {
        if (failure.path.empty())
            failure = {target, errno};
        RemovePermanently(temp);
        return false;
    }
    return true;
}

bool IsInside(const std::string& folder, const std::string& path)
{
    // The next character has to be a slash: /a/bc starts with /a/b but is not inside it. The
    // folder itself does not count.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           (folder == "/" || path[folder.size()] == '/');
}

// Carries out one request with one call of Run. It keeps only a reference to the request, which
// has to outlive it, and m_result gathers the count of finished items along with the first failure
// or refusal.
class Runner
{
public:
    explicit Runner(const FileOpRequest& request) : m_request(request) {}

    FileOpResult Run()
    {
        const std::string source = Normalise(m_request.source);
        if (source.empty())
            return Fail(source, ENOENT);
        std::vector<std::string> matches = ExpandPattern(source);
        const bool wildcard = HasWildcard(source);
        // filesOnly filters wildcard matches alone; a folder named outright is still handled. If
        // the filter leaves nothing, the request fails like a missing source.
        if (wildcard && m_request.filesOnly)
            std::erase_if(matches, [](const std::string& p) { return IsDir(p); });
        if (matches.empty())
            return Fail(source, ENOENT);
        if (m_request.op == FileOp::Delete) {
            for (const std::string& path : matches)
                if (!Delete(path))
                    return m_result;
            return m_result;
        }
        std::string target = Normalise(m_request.target);
        if (target.empty())
            return Fail(target, EINVAL);
        // A bare new name stays in the source's folder: /a/old renamed to new gives /a/new.
        if (m_request.op == FileOp::Rename && target.find('/') == std::string::npos)
            target = Join(Parent(matches.front()), target);
        // Several sources go into the target folder, made when missing.
        const bool intoFolder =
            m_request.op != FileOp::Rename && (IsDir(target) || wildcard || matches.size() > 1);
        // Makes one level only; if the target's own parent is missing, the operation fails before
        // anything is transferred.
        if (intoFolder && !IsDir(target) && ::mkdir(target.c_str(), 0777) != 0)
            return Fail(target, errno);
        for (const std::string& path : matches) {
            const std::string to = intoFolder ? Join(target, BaseName(path)) : target;
            if (!Transfer(path, to))
                return m_result;
        }
        return m_result;
    }

private:
    FileOpResult Fail(const std::string& path, int error)
    {
        m_result.status = FileOpResult::Failed;
        m_result.path = path;
        m_result.error = error;
        return m_result;
    }

    bool Ask(FileQuestion question, const std::string& path) const
    {
        // Without a callback the answer is no, so an operation that has to ask ends as Declined.
        return m_request.ask && m_request.ask(question, path);
    }

    bool Delete(const std::string& path)
    {
        int error = 0;
        if (IsOwnTemporaryFile(path)) {
            if (!RemovePermanently(path, &error))
                return Fail(path, error), false;
        } else if (!MoveToTrash(path, &error)) {
            // Only ENOTSUP leads to the question about permanent deletion; any other error from
            // the trash ends the request.
            if (error != ENOTSUP)
                return Fail(path, error), false;
            if (!Ask(FileQuestion::DeletePermanently, path)) {
                m_result.status = FileOpResult::Declined;
                return false;
            }
            if (!RemovePermanently(path, &error))
                return Fail(path, error), false;
        }
        ++m_result.done;
        return true;
    }

    bool Transfer(const std::string& from, const std::string& to)
    {
        if (from == to)
            return Fail(to, EEXIST), false;
        // A folder cannot go below itself: copying /a to /a/b would make the source grow while it
        // is read.
        if (IsDir(from) && IsInside(from, to))
            return Fail(to, EINVAL), false;
        struct stat st
        {
        };
        const bool exists = Exists(to, &st);
        // st comes from lstat, so a link to a folder at the target is not merged into but replaced
        // after a question. Merging needs a real folder and a copy, and asks nothing.
        const bool merge =
            exists && S_ISDIR(st.st_mode) && IsDir(from) && m_request.op == FileOp::Copy;
        if (exists && !merge) {
            if (!Ask(FileQuestion::ReplaceExisting, to)) {
                m_result.status = FileOpResult::Declined;
                return false;
            }
        }
        Failure failure;
        bool ok = false;
        if (m_request.op == FileOp::Copy) {
            ok = merge ? CopyContents(from, to, failure) : CopyReplacing(from, to, exists, failure);
        } else {
            ok = MoveReplacing(from, to, exists, failure);
        }
        if (!ok)
            return Fail(failure.path, failure.error), false;
        ++m_result.done;
        return true;
    }

    // A replaced folder is only removed once its replacement is complete beside it.
    static bool CopyReplacing(const std::string& from, const std::string& to, bool exists,
                              Failure& failure)
    {
        // Without a folder in the way, the rename at the end of CopyTree does the replacing; it
        // could not replace a folder that has contents.
        if (!exists || !IsDir(to))
            return CopyTree(from, to, failure);
        const std::string staged = TemporaryNameBeside(to);
        if (!CopyTree(from, staged, failure))
            return false;
        return SwapInto(staged, to, failure);
    }

    static bool SwapInto(const std::string& staged, const std::string& to, Failure& failure)
    {
        int error = 0;
        if (!RemovePermanently(to, &error) || ::rename(staged.c_str(), to.c_str()) != 0) {
            failure = {to, error ? error : errno};
            RemovePermanently(staged);
            return false;
        }
        return true;
    }

    static bool MoveReplacing(const std::string& from, const std::string& to, bool exists,
                              Failure& failure)
    {
        // rename() replaces a file, or an empty folder by a folder, in one step.
        if (!(exists && IsDir(to)) && ::rename(from.c_str(), to.c_str()) == 0)
            return true;
        // EXDEV means the two places are on different file systems, where rename cannot work; only
        // that error turns the move into a copy followed by a removal.
        if (errno != EXDEV && !(exists && IsDir(to))) {
            failure = {from, errno};
            return false;
        }
        const std::string staged = TemporaryNameBeside(to);
        if (exists && IsDir(to)) {
            if (::rename(from.c_str(), staged.c_str()) != 0 &&
                (errno != EXDEV || !CopyTree(from, staged, failure))) {
                if (failure.path.empty())
                    failure = {from, errno};
                return false;
            }
            if (!SwapInto(staged, to, failure))
                return false;
        } else if (!CopyTree(from, to, failure)) {
            return false;
        }
        int error = 0;
        // After a rename the source is already gone. After a copy it is removed last, so a failed
        // copy leaves it whole.
        if (Exists(from) && !RemovePermanently(from, &error)) {
            failure = {from, error};
            return false;
        }
        return true;
    }

    const FileOpRequest& m_request;
    FileOpResult m_result;
};

} // namespace

QString FileOpResult::Message(FileOp op) const
{
    // Picked by the operation's number, so the order here has to match FileOp.
    static const char* const verbs[] = {"copy", "move", "rename", "delete"};
    return QStringLiteral("Cannot %1 \"%2\": %3")
        .arg(QString::fromLatin1(verbs[int(op)]),
             QFile::decodeName(QByteArray::fromStdString(path)),
             QString::fromLocal8Bit(std::strerror(error)));
}

bool HasWildcard(const std::string& path)
{
    const std::string name = BaseName(path);
    return name.find_first_of("*?") != std::string::npos;
}

bool MatchesWildcard(std::string_view pattern, std::string_view name)
{
    // Here *.* means every name, also one without a dot.
    if (pattern == "*.*" || pattern == "*")
        return true;
    // Classic wildcard walk with one star backtrack point.
    size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    // Each mismatch after a star lets that star take one more byte and tries again. With *.txt and
    // a.b.txt the first dot matches, t against b fails, and the walk resumes until the star covers
    // a.b and .txt fits the rest. Only the latest star is kept, as an earlier one never needs to
    // grow once a later one is reached.
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<std::string> ExpandPattern(const std::string& pattern)
{
    const std::string path = Normalise(pattern);
    std::vector<std::string> matches;
    if (!HasWildcard(path)) {
        if (Exists(path))
            matches.push_back(path);
        return matches;
    }
    const std::string folder = path.find('/') == std::string::npos ? "." : Parent(path);
    const std::string name = BaseName(path);
    DIR* dir = ::opendir(folder.c_str());
    // A folder that cannot be read gives no matches, which Run reports as ENOENT.
    if (!dir)
        return matches;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entryName(entry->d_name);
        if (entryName == "." || entryName == "..")
            continue;
        if (MatchesWildcard(name, entryName))
            matches.push_back(Join(folder, std::string(entryName)));
    }
    ::closedir(dir);
    return matches;
}

bool RemovePermanently(const std::string& path, int* error)
{
    struct stat st
    {
    };
    // lstat keeps a link to a folder from being entered: the link goes, its target stays.
    if (::lstat(path.c_str(), &st) != 0) {
        if (error)
            *error = errno;
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        DIR* dir = ::opendir(path.c_str());
        if (!dir) {
            if (error)
                *error = errno;
            return false;
        }
        bool ok = true;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            // Goes on after a failure, so the rest of the folder is still removed; error then
            // holds the last failure.
            if (name != "." && name != ".." && !RemovePermanently(Join(path, name), error))
                ok = false;
        }
        ::closedir(dir);
        if (!ok)
            return false;
        if (::rmdir(path.c_str()) != 0) {
            if (error)
                *error = errno;
            return false;
        }
        return true;
    }
    if (::unlink(path.c_str()) != 0) {
        if (error)
            *error = errno;
        return false;
    }
    return true;
}

bool IsOwnTemporaryFile(const std::string& path)
{
    // Both tests have to hold: the prefix at the start of the name, and the file directly in one
    // of the two folders, not deeper.
    if (BaseName(path).rfind(kOwnTemporaryPrefix, 0) != 0)
        return false;
    const std::string parent = Parent(Normalise(path));
    for (const QString& folder : {quorvex::TempFolder(), QStandardPaths::writableLocation(
                                                             QStandardPaths::RuntimeLocation)}) {
        if (!folder.isEmpty() && Normalise(QFile::encodeName(folder).toStdString()) == parent)
            return true;
    }
    return false;
}

FileOpResult RunFileOperation(const FileOpRequest& request)
{
    FileOpResult result = Runner(request).Run();
    if (result.status == FileOpResult::Failed)
        qCWarning(lcShell).noquote() << result.Message(request.op);
    return result;
}

} // namespace shell

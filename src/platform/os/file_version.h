#pragma once
// The identity of one version of a file or folder, for memos of what was read
// from it: a file replaced (as every settings rewrite does) is another inode,
// an edit in place changes its size or times, an entry added to or removed
// from a folder changes the folder's times.

#include <QFile>
#include <QHash>
#include <QString>

#include <mutex>
#include <optional>
#include <utility>
#include <sys/stat.h>
#include <time.h>

namespace platform::os {

struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileVersion& o) const
    {
        const auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return device == o.device && inode == o.inode && size == o.size && same(modified, o.modified)
               && same(changed, o.changed);
    }
};

// The version the path now has; none when it cannot be looked at.
inline std::optional<FileVersion> fileVersion(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileVersion{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// Times tick coarsely: two edits close together may leave the same time. A
// version is safe to remember only once its modification time is well behind
// the clock, so that any later edit is bound to show another one.
inline bool settledVersion(const FileVersion& v)
{
    constexpr time_t settledSeconds = 2;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - v.modified.tv_sec > settledSeconds;
}

// Answers worked out from a file or folder (its lines, a listing), each kept
// with the version it came from and given back only while the path still has
// that version.
template <typename T>
class VersionedMemo {
public:
    std::optional<T> find(const QString& key, const FileVersion& now)
    {
        const std::lock_guard<std::mutex> guard(lock_);
        const auto it = entries_.constFind(key);
        if (it == entries_.constEnd() || !(it->first == now))
            return std::nullopt;
        return it->second;
    }

    // Kept only when the path stood still while the answer was worked out
    // (`before` and `after` its versions then) and that version is settled.
    void keep(const QString& key, const std::optional<FileVersion>& before, const std::optional<FileVersion>& after,
              const T& answer)
    {
        const std::lock_guard<std::mutex> guard(lock_);
        if (before && after && *after == *before && settledVersion(*after))
            entries_.insert(key, {*after, answer});
        else
            entries_.remove(key);
    }

    void forget(const QString& key)
    {
        const std::lock_guard<std::mutex> guard(lock_);
        entries_.remove(key);
    }

private:
    std::mutex lock_;
    QHash<QString, std::pair<FileVersion, T>> entries_;
};

} // namespace platform::os

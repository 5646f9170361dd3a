#pragma once
// Finds files in one folder tree, or on every drive of this machine, by name,
// wildcard or list of extensions, filtered by size, attribute word and the three
// file dates; and answers questions about drives and files (dates, free space,
// type, icon, associated program, a path shortened for display, a size written
// for people, the folder browser).
//
// On this system a drive is a mounted file system: "/" and each mount point.
// A drive letter ("C", "C:", "C:\") stands for the folder the "Unidades" table
// maps it to (platform::os::WinPath); a path written for Windows (a drive letter
// or a "\") is turned into a local path the same way, and any other path is used
// as given. Paths this class hands out use "/".
//
// The attribute word of a file is made from the file itself: 16 a folder, 32 a
// regular file, plus 1 when the owner may not write it and 2 when its name starts
// with ".". Its creation time is its birth time where the file system keeps one,
// else its status-change time. Dates are the original's date values: days from
// 30 December 1899, the fraction being the time of day, 0 meaning no date.
//
// The search runs on the caller's thread and lets pending window events run at
// the start of every folder, so a stop button calling StopSearch, and the
// handlers of the events, run inside it. A Find started during one of those
// pauses is refused: it returns false and changes nothing.

#include "platform/basic/collection.h"
#include "platform/basic/currency.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPaintDevice;

namespace platform::ui {
class DialogService;
}

class cFindFiles {
public:
    // ColDrives is this machine's mounted file systems as they are now.
    explicit cFindFiles(platform::ui::DialogService& dialogos);
    // ColDrives is the given roots, in the order given (a search of "every drive"
    // over folders the caller chooses).
    cFindFiles(platform::ui::DialogService& dialogos, const QStringList& raices);
    ~cFindFiles();
    cFindFiles(const cFindFiles&) = delete;
    cFindFiles& operator=(const cFindFiles&) = delete;

    // ---- Events: each handler added is called, in the order added.
    // Once per file accepted, after FilesCount counts it and before ColFiles holds it.
    void OnGetFile(std::function<void(const QString& path)> handler);
    // Once per Find whose name passes its test, before any folder is scanned.
    void OnInitSearch(std::function<void()> handler);
    // At the end of a search of every drive, after the bad-name message and after
    // each error message of a search.
    void OnEndSearch(std::function<void()> handler);

    // ---- Drive and file information
    // One of the file's dates by option: 0/1/2 the calendar day of creation, last
    // write, last access; 3/4/5 their time of day in hours and minutes; 6/7/8 the
    // full value in whole seconds; any other option, or a path that finds nothing,
    // 0. A last component with "*" or "?" takes the first entry it matches.
    double GetFileDateTime(const QString& path, std::int32_t option) const;

    // Runs one search. With a start folder, foundPath becomes the first file
    // accepted under it (left as it was when none is); with an empty one every
    // drive of ColDrives is searched and foundPath is not written. False when the
    // search did not run (a bad name, or another search still running).
    bool Find(const QString& startFolder, const QString& patterns, const QString& name,
              std::int32_t matchOption, QString& foundPath);
    // Lets pending window events run, then asks the running search to stop at the
    // start of its next folder.
    void StopSearch();

    // The free bytes of the drive's volume (all of them, not only the caller's
    // share) and its size; both 0 when the drive is not there.
    void GetDiskFreeSpace(const QString& drive, platform::Currency& freeSpace,
                          platform::Currency& totalSpace) const;
    // The path in at most width - 1 characters, inner parts replaced by "...";
    // unchanged when it fits; empty below a width of 1. A width above 256 counts
    // as 256.
    QString CompactPath(const QString& path, std::int32_t width) const;
    // Paints the icon of the file's type from the desktop's icon theme; false when
    // there is no such icon or nothing could be painted.
    bool DrawIcon(const QString& filePath, QPaintDevice* device, std::int32_t x, std::int32_t y,
                  std::int32_t width, std::int32_t height) const;
    // The volume's serial number, label (may be empty) and file-system type; when
    // the drive is not there, label and type are 255 NUL characters and the serial
    // number is left as it was.
    void GetDriveInfo(const QString& drive, std::int32_t& serialNumber, QString& label,
                      QString& fileSystem) const;
    // The program the desktop opens the file's type with; empty when none, or when
    // the file does not exist.
    QString GetExecutable(const QString& path) const;
    bool DriveIsReady(const QString& drive) const;
    // The icon of the file's type, 16 pixels square with flag 1 (small icon), else
    // 32; a null image when the theme has none.
    QImage LoadIcon(std::int32_t flags, const QString& path) const;
    // "DRIVE_FIXED", "DRIVE_REMOTE", "DRIVE_CDROM", "DRIVE_RAMDISK",
    // "DRIVE_REMOVABLE" (under the media folders), "DRIVE_NO_ROOT_DIR" for a drive
    // that is not there, "DRIVE_UNKNOWN" when its file system cannot be told.
    QString GetDriveType(const QString& drive) const;
    bool IsDirectory(const QString& path) const;
    // A final separator is dropped from a path longer than a root; a root itself
    // finds nothing. "*" and "?" in the last component are honoured.
    bool FileExist(const QString& path) const;
    // "1023 bytes", "1,00 KB", "1,50 MB", "2,00 GB" with the locale profile's separator.
    QString GetFormatSize(double size) const;
    // The desktop's description of the file's type; empty when the file does not exist.
    QString GetFileType(const QString& path) const;
    // The folder chosen in the folder browser; empty when cancelled.
    QString BrowseForFolder(std::int32_t ownerWindow, const QString& title) const;
    // The file's name (with its extension); empty when the path ends in a separator.
    QString GetFileName(const QString& path) const;
    // The extension of the last component without its dot ("a.b.txt" → "txt");
    // empty when there is none ("a", "a.").
    QString GetExtension(const QString& path) const;
    // The root of the path: "C:\" of "C:\x", the server and share of a UNC path,
    // the drive of ColDrives that holds an absolute path; empty for a relative one.
    QString GetDriveFromPath(const QString& path) const;

    // ---- Properties
    // The collections themselves, not copies; Find puts a new ColFiles in place.
    std::shared_ptr<platform::Collection> ColFiles() const { return colFiles_; }
    std::shared_ptr<platform::Collection> ColDrives() const { return colDrives_; }
    // A new collection of the non-empty patterns of the last Find; none before the first.
    std::shared_ptr<platform::Collection> ColExtensions() const { return ExtensionsToCollection(); }
    std::int32_t FilesCount() const { return filesCount_; }
    std::int32_t DirCount() const { return dirCount_; }
    double TotalSize() const { return totalSize_.toDouble(); }

    bool SearchSubDirs() const { return searchSubDirs_; }
    void SearchSubDirs(bool value) { searchSubDirs_ = value; }
    // 0 is no limit. A maximum below a set minimum, or a minimum above a set
    // maximum, is refused with a message and the limit becomes 0.
    platform::Currency MaxFileSize() const { return maxFileSize_; }
    void MaxFileSize(platform::Currency value);
    platform::Currency MinFileSize() const { return minFileSize_; }
    void MinFileSize(platform::Currency value);

    double DateCreationTo() const { return dateCreationTo_; }
    void DateCreationTo(double value) { dateCreationTo_ = value; }
    double DateCreationFrom() const { return dateCreationFrom_; }
    void DateCreationFrom(double value) { dateCreationFrom_ = value; }
    double DateLastModifiedFrom() const { return dateLastModifiedFrom_; }
    void DateLastModifiedFrom(double value) { dateLastModifiedFrom_ = value; }
    double DateLastModifiedTo() const { return dateLastModifiedTo_; }
    void DateLastModifiedTo(double value) { dateLastModifiedTo_ = value; }
    double DateLastAccessTo() const { return dateLastAccessTo_; }
    void DateLastAccessTo(double value) { dateLastAccessTo_ = value; }
    double DateLastAccessFrom() const { return dateLastAccessFrom_; }
    void DateLastAccessFrom(double value) { dateLastAccessFrom_ = value; }

    // The stored word; setting stores the value plus 32, so a filter always asks
    // for a regular file (0 → exactly 32). Error 6 when the sum leaves 32 bits.
    std::int32_t Attributes() const { return attributes_; }
    void Attributes(std::int32_t value);

private:
    void SearchFolder(QString& folderPath, QString& foundPath);
    bool MatchFileName(const QString& path) const;
    bool matchesName(const QString& path, bool isFolder) const;
    // True when the file was accepted (its name matched).
    bool AddFile(const QString& path, std::int64_t size);
    bool addFileKnown(const QString& path, std::int64_t size, bool isFolder);
    std::shared_ptr<platform::Collection> ExtensionsToCollection() const;
    void showError(std::int32_t number, const QString& description);
    void raiseEndSearch();

    platform::ui::DialogService& dialogos_;

    std::int32_t filesCount_ = 0;
    std::int32_t dirCount_ = 0;
    platform::Currency totalSize_;
    std::shared_ptr<platform::Collection> colFiles_;
    std::shared_ptr<platform::Collection> colDrives_;
    QStringList raices_;   // ColDrives as texts, for GetDriveFromPath
    bool searchSubDirs_ = true;
    platform::Currency maxFileSize_;
    platform::Currency minFileSize_;
    bool stop_ = false;
    std::int32_t attributes_ = 0;
    std::int32_t matchOption_ = 0;
    std::optional<QStringList> patternList_;
    QString nameToFind_;
    QString nameToFindLower_;   // the name as every title is compared with it
    double dateCreationTo_ = 0;
    double dateCreationFrom_ = 0;
    double dateLastModifiedFrom_ = 0;
    double dateLastModifiedTo_ = 0;
    double dateLastAccessTo_ = 0;
    double dateLastAccessFrom_ = 0;

    bool searching_ = false;
    std::vector<std::function<void(const QString&)>> onGetFile_;
    std::vector<std::function<void()>> onInitSearch_;
    std::vector<std::function<void()>> onEndSearch_;
};

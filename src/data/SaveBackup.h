#pragma once

#include <functional>
#include <string>

namespace tama {

class UserData;

// The files of a save export, all in the writable directory: the working directory "backup/"
// (the save document "data.json" and a copy of every album photo under its own name) and the
// archive "backup.zip" made from it, which is what the data transfer uploads. The archive is
// zipped as "backup.zip.part", flushed to disk and only then renamed to "backup.zip", so an
// export cut short (the app killed, the disk full) never leaves a partial archive under the name
// of a finished one. Main thread only.
class SaveBackup {
public:
    static constexpr const char* kDirectoryName = "backup/";
    static constexpr const char* kDocumentName = "data.json";
    static constexpr const char* kArchiveName = "backup.zip";
    static constexpr const char* kPartialArchiveName = "backup.zip.part";
    // How long the export lets the file system settle after removing the previous backup
    // directory and, again, after removing the previous archive.
    static constexpr double kSettleSeconds = 0.5;

    // What waits those settling times; it blocks the calling thread. The game's default really
    // sleeps; tests, the headless runner and the operator tool set none (an empty function),
    // since nothing there needs the file system to settle and nothing may wait on the wall clock.
    using Pause = std::function<void(double seconds)>;
    static void setPause(Pause pause);
    // Sleeps the calling thread (the default pause).
    static void sleep(double seconds);

    // Exports the save into writableDirectory (ending with '/'): removes the previous backup
    // directory and archive (and a partial archive an earlier export left), writes the document
    // and the photo copies into a fresh "backup/" and zips it into "backup.zip". The archive's
    // full path, or "" when no server date is known (nothing is written then), when a file cannot
    // be removed, created or written, or when zipping fails (no partial archive is left behind).
    // The save itself is only read.
    //
    // A missing photo file is copied as an empty file. A photo name that would lead outside the
    // writable directory ("../x", "/x", see UserData::isBareFileName) is left out of the backup;
    // the album text in the document still carries it as it is stored.
    static std::string write(UserData& userData, const std::string& writableDirectory);
};

} // namespace tama

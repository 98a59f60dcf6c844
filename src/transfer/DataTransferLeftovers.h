#pragma once

#include <string>

// The files a data transfer works with in the writable directory, and their removal once they
// have served: an upload's export ("backup/" and "backup.zip", an unencrypted copy of the save)
// once the server has answered it, a restore's archive and staging directory once the save is in
// or the restore failed; and at start everything of both, which a killed game may have left (a
// partial download "restore.zip.XXXXXX.part" among them), since no transfer is under way then.
// Nothing here touches the save itself. Main thread only.
class DataTransferLeftovers {
public:
    // The export's working directory, its archive and a partial archive.
    static void removeUploadFiles(const std::string& writableDirectory);
    // The downloaded archive, partial downloads of it, the staging directory and a document
    // extracted beside the save.
    static void removeRestoreFiles(const std::string& writableDirectory);
    // Both.
    static void removeAll(const std::string& writableDirectory);
};

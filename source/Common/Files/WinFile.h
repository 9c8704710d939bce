/*
 * Keeps a disk file's state in three parts: an optional SharedFile, a position and the last error.
 * Whether file_ holds a value decides if the file is open, and the operations that need an open
 * file go through attempt().
 */
#pragma once

#include "Common/Files/IBinaryFile.h"

#include <optional>

namespace ortivel {

/// A file on disk. It starts closed.
class WinFile : public IBinaryFile
{
public:
    BinaryFileOpenResult create(const std::string& path, ShareMode shareMode) override;
    BinaryFileOpenResult open(const std::string& path, FileAccess access, ShareMode shareMode) override;
    bool close() override;
    BinaryFileError getLastError() const override { return lastError_; }
    int getLastSystemError() const override { return lastSystemError_; }
    std::int64_t seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t read(void* buffer, std::size_t count) override;
    std::int64_t write(const void* buffer, std::size_t count) override;
    bool isOpen() const override { return file_.has_value(); }
    std::string getPath() const override { return file_ ? file_->path() : std::string(); }
    std::int64_t getLength() const override;
    bool remove() override;

private:
    // Defined in the source file, so only code there can instantiate it.
    template <class Operation>
    std::int64_t attempt(Operation operation);

    BinaryFileOpenResult failOpening(int systemError);
    std::int64_t advance(std::size_t done, std::size_t asked);
    void setError(BinaryFileError error, int systemError);

    std::optional<SharedFile> file_;
    // SharedFile is given an offset with each read and write, so the position is kept here; open()
    // sets it back to 0.
    std::int64_t position_ = 0;
    BinaryFileError lastError_ = BinaryFileError::None;
    int lastSystemError_ = 0;
};

} // namespace ortivel

#pragma once

#include "Common/Files/IBinaryFile.h"
#include "archiveReader/IArchiveReader.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

namespace ortivel::archiveReader {

/// Reads 7z archives, and no other format, through libarchive. Entry names are UTF-8 under any locale.
class C7zReader final : public IArchiveReader
{
public:
    // A week of minute bars is one entry of about 300 KB; these keep a hostile archive from filling the disk.
    static constexpr std::uint64_t kMaxUnpackedSize = 64 << 20;
    static constexpr std::size_t kMaxEntries = 256;
    static constexpr std::size_t kMaxNameLength = 260;

    /// Makes a closed file for each entry to be written into.
    using OutputFiles = std::function<std::unique_ptr<IBinaryFile>()>;

    /// Writes to files on disk.
    C7zReader();
    explicit C7zReader(OutputFiles outputFiles) : outputFiles_(std::move(outputFiles)) {}

    void setCallback(IArchiveReaderCallback* callback) override { callback_ = callback; }
    IArchiveReaderCallback* getCallback() const override { return callback_; }
    bool extract(const std::string& archivePath, const std::string& outputFolder) override;
    bool test(const std::string& archivePath) override;
    bool failed() const override { return failed_; }
    const std::string& getErrorText() const override { return errorText_; }
    ArchiveType getType() const override { return ArchiveType::SevenZip; }

private:
    class Input;
    struct Entry;

    void extractEntries(Input& input, const std::string& folder);
    void extractFile(Input& input, const Entry& entry, const std::string& path);
    bool createFolder(const std::string& path);

    /// Whether to stop.
    bool onError(const char* text);

    /// Ends the extraction, unless the callback wants to go on.
    void onOutputError(const char* text);

    OutputFiles outputFiles_;
    IArchiveReaderCallback* callback_ = nullptr;
    std::string errorText_;
    bool failed_ = false;
};

} // namespace ortivel::archiveReader

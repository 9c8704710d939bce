/*
 * Creates the target file, appends blocks to it and turns each failure into an exception with a
 * readable text. A call to open() comes first, since it resets the byte count that write() checks
 * against the limit and stores the path that later messages name.
 */
#include "Download/FileSaver.h"

#include "Common/Errors/Messages.h"
#include "Common/Errors/OrtivelException.h"

#include <cerrno>

namespace ortivel {

void FileSaver::open(const std::string& path)
{
    if (file_.isOpen())
        throw OrtivelException(formatFileAlreadyOpen());
    path_ = path;
    writtenSize_ = 0;

    switch (file_.create(path, ShareMode::DenyReadWrite)) {
    case BinaryFileOpenResult::Opened:
        return;
    case BinaryFileOpenResult::Failed:
        throw OrtivelException(formatCannotOpenFile(path, static_cast<int>(file_.getLastError())));
    case BinaryFileOpenResult::AccessDenied:
        throw OrtivelException(formatAccessDeniedMaxAttempts());
    case BinaryFileOpenResult::NotFound:
        throw OrtivelException(formatIntermediateDirectoriesMissing());
    }
}

void FileSaver::write(std::string_view bytes)
{
    // The written size never exceeds kMaxSize, so the subtraction cannot wrap. With 60 MiB
    // written, a block of 5 MiB is refused before any of it reaches the file.
    if (bytes.size() > kMaxSize - writtenSize_)
        throw OrtivelException(formatCannotWriteToFile(path_, EFBIG));
    if (file_.write(bytes.data(), bytes.size()) != std::ssize(bytes))
        throw OrtivelException(describeWriteFailure());
    // Reached only after a complete write, so a failed block is not counted.
    writtenSize_ += bytes.size();
}

std::string FileSaver::describeWriteFailure() const
{
    switch (file_.getLastError()) {
    case BinaryFileError::BadDescriptor:
        return formatBadFileDescriptor();
    case BinaryFileError::Other:
        return formatCannotWriteToFile(path_, file_.getLastSystemError());
    case BinaryFileError::DiskFull:
    case BinaryFileError::FileTooLarge:
        return formatNotEnoughDiskSpace();
    case BinaryFileError::ShortTransfer:
        return formatCannotWriteAllData(path_);
    case BinaryFileError::InvalidArgument:
        return formatBufferPointerIsNull();
    case BinaryFileError::None:
        break;
    }
    return {};
}

} // namespace ortivel

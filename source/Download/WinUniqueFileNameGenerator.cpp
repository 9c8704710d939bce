/*
 * Creates a temporary file in the configured folder and hands it to the caller as a TemporaryPath,
 * or throws.
 */
#include "Download/WinUniqueFileNameGenerator.h"

#include "Common/Errors/Messages.h"
#include "Common/Errors/OrtivelException.h"
#include "Platform/Os/TempFile.h"

namespace ortivel {

TemporaryPath WinUniqueFileNameGenerator::generate() const
{
    std::error_code error;
    TemporaryPath file(createTempFile(folder_, prefix_, error));
    if (!file.path().empty())
        return file;

    // A missing folder, or a file in its place, is reported by folder name, other errors by
    // number.
    const bool isNoFolder = error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
    throw OrtivelException(isNoFolder ? formatInvalidDirectoryName(folder_) : formatUnexpectedError(error.value()));
}

} // namespace ortivel

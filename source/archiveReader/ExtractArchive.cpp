/*
 * Unpacks an archive into a newly made folder and returns the first file found there together with
 * the folder that holds it. A TemporaryPath owns the folder as soon as it exists, so an exception
 * later on deletes it. The result then takes over that ownership.
 */
#include "archiveReader/ExtractArchive.h"

#include "Common/Errors/Messages.h"
#include "Common/Errors/OrtivelException.h"
#include "Common/Files/FileUtils.h"
#include "Platform/Toolkit/FileSystemUtils.h"
#include "archiveReader/C7zReader.h"

namespace ortivel {
namespace {

constexpr int kFolderNames = 256;

TemporaryPath createExtractionFolder(const std::string& tempDir, const std::string& archivePath)
{
    const std::string stem = withTrailingBackslash(tempDir) + getFileName(archivePath) + '.';
    for (int number = 0; number < kFolderNames; ++number) {
        // Only a new folder will do: one left by a crash may hold the text of another slice.
        std::string path = stem + std::to_string(number);
        std::error_code ignored;
        // False for a folder that exists as well as for an error, so both lead to the next number:
        // with "a.7z.0" taken, "a.7z.1" is tried.
        if (std::filesystem::create_directory(path, ignored))
            return TemporaryPath(std::move(path));
    }
    throw OrtivelException(formatCannotCreateExtractionDirectory(formatTmpFolderNameFailed()));
}

std::string findExtractedFile(const std::string& folder)
{
    try {
        return withTrailingBackslash(folder) + findFirstFileName(folder);
    } catch (const OrtivelException&) {
        // The number in the message comes from deleting the folder, not from the search.
        int error = 0;
        zqtool3::FileSystemUtils::deleteDirectory(folder, &error);
        throw OrtivelException(formatUnexpectedError(error));
    }
}

} // namespace

ExtractedFile extractArchive(const std::string& tempDir, const std::string& archivePath)
{
    archiveReader::C7zReader reader;
    return extractArchive(tempDir, archivePath, reader);
}

ExtractedFile extractArchive(const std::string& tempDir, const std::string& archivePath,
                             archiveReader::IArchiveReader& reader)
{
    if (archivePath.empty())
        throw OrtivelException(formatArchiveHasEmptyFileName());

    TemporaryPath folder = createExtractionFolder(tempDir, archivePath);
    if (!reader.extract(archivePath, folder.path()))
        throw OrtivelException("");
    // The path is read before the move in the return statement, which leaves `folder` empty.
    std::string path = findExtractedFile(folder.path());
    return {std::move(folder), std::move(path)};
}

} // namespace ortivel

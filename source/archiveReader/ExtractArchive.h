#pragma once

#include "archiveReader/IArchiveReader.h"
#include "archiveReader/TemporaryPath.h"

#include <string>

namespace ortivel {

/// A file that exists for as long as this object owns its folder.
struct ExtractedFile
{
    TemporaryPath folder;
    std::string path;
};

/// Unpacks a 7z archive into a new folder in `tempDir`, named after the archive with ".0" to ".255" appended, and
/// returns the first file at its top level. Throws OrtivelException, and leaves no folder, when there is none; the text
/// is empty when the archive itself is at fault.
ExtractedFile extractArchive(const std::string& tempDir, const std::string& archivePath);

/// The same through a reader of one's own, which has no callback.
ExtractedFile extractArchive(const std::string& tempDir, const std::string& archivePath,
                             archiveReader::IArchiveReader& reader);

} // namespace ortivel

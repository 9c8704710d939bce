#pragma once

#include <string>

/// Where an operation takes `error`, a failure stores the system's error number there unless it is null.
namespace zqtool3::FileSystemUtils {

/// Makes the directory and its missing parents. True when it exists afterwards. The last name of the path is a
/// directory too, with or without a '/' after it.
bool createDirectory(const std::string& path);

/// True when no such file exists afterwards, also when there was none. It pays no heed to who has the file open.
bool deleteFile(const std::string& path, int* error = nullptr);

/// Deletes the directory with all that is in it, following no link. True also when there was none.
bool deleteDirectory(const std::string& path, int* error = nullptr);

} // namespace zqtool3::FileSystemUtils
